/* Declarations of the reader access library (libnorvex.so).
 *
 * Every function returns a 32-bit result whose low byte is the code: 0 is
 * success; the codes are named below and described in
 * docs/reader-protocol.md. The first argument
 * of a reader command is the reader address (in/out: the library writes back
 * the address of the reader that answered, 0xFF addresses any reader). The
 * last argument is the link handle: for a serial link the COM number, for a
 * TCP link the value OpenNetPort returned.
 *
 * Widths are fixed on purpose: signed 32-bit values are int32_t, bytes are
 * uint8_t. Callers supply result buffers of the sizes noted here; the library
 * never writes past them.
 *
 * Every call returns within a bound from its start, whatever the reader
 * sends (docs/reader-protocol.md, "Receiving, timing and resynchronisation").
 * T is NORVEX_TIMEOUT_MS (1..60000, default 1000 ms); D is the first-byte
 * deadline of the command: T for reader settings, 1.5 T for tag commands,
 * scan time x 100 ms + T for inventories. A reader command returns within
 * 2 T + D + max(2 s, T), plus on a serial line the time 8197 bytes take at
 * its rate (1.4 s at 57600 bit/s). Time spent waiting for another thread's
 * call on the same link comes on top.
 *
 * NORVEX_TIMEOUT_MS and NORVEX_TCP_GAP_MS take whole milliseconds, blanks
 * before and after allowed; anything else gives the default. The second is
 * the silence allowed between two bytes of one answer over TCP (default
 * 300 ms, read when the link is opened): a serial-to-Ethernet module
 * forwards an answer in packets. Garbage before an answer still costs only
 * 50 ms.
 *
 * Only the reader asked may answer: any address for 0xFF, the old or the
 * new one for WriteComAdr; frames from other addresses are dropped. Frames
 * carry no sequence number, so a peer that repeats an answer after the next
 * request went out shifts every later answer by one request; a copy that
 * came before the next call began is dropped (docs/reader-protocol.md,
 * "Copies of an answer"). */
#ifndef ZERBOLT_DLL_HEAD_H
#define ZERBOLT_DLL_HEAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define NORVEX_API __attribute__((visibility("default")))
#else
#define NORVEX_API
#endif

/* Result codes: the low byte of what every function returns. */
enum {
    NORVEX_OK                    = 0x00,
    NORVEX_INVENTORY_DONE        = 0x01, /* Gen-2 inventory finished */
    NORVEX_INVENTORY_TIMEOUT     = 0x02, /* stopped at the scan time; the tags read so far */
    NORVEX_MORE_DATA             = 0x03, /* more tags than one answer holds */
    NORVEX_READER_FULL           = 0x04, /* the reader's memory full */
    NORVEX_ACCESS_PASSWORD_WRONG = 0x05,
    NORVEX_KILL_PASSWORD_WRONG   = 0x09,
    NORVEX_KILL_PASSWORD_ZERO    = 0x0A,
    NORVEX_TAG_UNSUPPORTED       = 0x0B, /* the tag does not know the command */
    NORVEX_ACCESS_PASSWORD_ZERO  = 0x0C,
    NORVEX_TAG_PROTECTED         = 0x0D,
    NORVEX_TAG_UNPROTECTED       = 0x0E,
    NORVEX_BYTES_LOCKED          = 0x10, /* 6B write over locked bytes */
    NORVEX_CANNOT_LOCK           = 0x11,
    NORVEX_ALREADY_LOCKED        = 0x12,
    NORVEX_NOT_SAVED             = 0x13, /* taken, but lost at power-off */
    NORVEX_CANNOT_ADJUST         = 0x14, /* power above the reader's limit */
    NORVEX_INVENTORY_6B_DONE     = 0x15, /* 0x15 to 0x18: 6B inventory by condition, */
    NORVEX_INVENTORY_6B_TIMEOUT  = 0x16, /* as 0x01 to 0x04 */
    NORVEX_MORE_DATA_6B          = 0x17,
    NORVEX_READER_FULL_6B        = 0x18,
    NORVEX_EAS_PASSWORD_ZERO     = 0x19,
    NORVEX_COMM_ERROR            = 0x30, /* no answer, or no usable one */
    NORVEX_CRC_ERROR             = 0x31,
    NORVEX_LENGTH_ERROR          = 0x32,
    NORVEX_COMM_BUSY             = 0x33,
    NORVEX_BUSY                  = 0x34,
    NORVEX_PORT_OPENED           = 0x35, /* the COM port is open already */
    NORVEX_PORT_CLOSED           = 0x36,
    NORVEX_INVALID_HANDLE        = 0x37,
    NORVEX_INVALID_PORT          = 0x38, /* no such port or device */
    NORVEX_COMMAND_REFUSED       = 0xEE, /* a tag command while the reader works by itself */
    NORVEX_POOR_COMMUNICATION    = 0xFA, /* the tag is there but out of reach */
    NORVEX_NO_TAG                = 0xFB,
    NORVEX_TAG_ERROR             = 0xFC, /* the tag's own code comes through errorCode */
    NORVEX_COMMAND_LENGTH_WRONG  = 0xFD,
    NORVEX_ILLEGAL_COMMAND       = 0xFE,
    NORVEX_PARAMETER_ERROR       = 0xFF
};

/* Tag error codes, delivered through errorCode with NORVEX_TAG_ERROR (-1: none). */
enum {
    NORVEX_TAG_OTHER_ERROR    = 0x00,
    NORVEX_TAG_MEMORY_OVERRUN = 0x03,
    NORVEX_TAG_MEMORY_LOCKED  = 0x04,
    NORVEX_TAG_NO_POWER       = 0x0B,
    NORVEX_TAG_NOT_SPECIAL    = 0x0F
};

/* Buffer sizes the callers supply. */
#define NORVEX_INVENTORY_BUF   5001  /* Inventory_G2, inventory2_6B */
#define NORVEX_DATA_BUF        321   /* ReadCard_G2, ReadCard_6B */
#define NORVEX_ACTIVE_BUF      40961 /* ReadActiveModeData */
#define NORVEX_EPC_BUF         101   /* WriteEPC_G2 */
#define NORVEX_PATH_BUF        4096  /* GetPortDevice */

/* --- Links --------------------------------------------------------------- */
/* OpenComPort: one reader command's bound (the information read).
 * AutoOpenComPort: that bound for each port of the map, in turn.
 * OpenNetPort: connects within 3 T. The close functions do not wait. */
NORVEX_API int32_t OpenComPort(int32_t port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle);
NORVEX_API int32_t AutoOpenComPort(int32_t *port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle);
NORVEX_API int32_t CloseSpecComPort(int32_t port);
NORVEX_API int32_t OpenNetPort(int32_t port, const char *ipAddr, uint8_t *comAdr, int32_t *frmHandle);
NORVEX_API int32_t CloseNetPort(int32_t frmHandle);
/* GetPortDevice: the device path the port map (docs/ports.md) gives COM
 * `port` now, NUL-terminated, into `device` of `size` bytes (NORVEX_PATH_BUF
 * is enough); NORVEX_INVALID_PORT when the map has no such port,
 * NORVEX_PARAMETER_ERROR when the path does not fit. Touches no device. */
NORVEX_API int32_t GetPortDevice(int32_t port, char *device, int32_t size);

/* --- Reader information and parameters ----------------------------------- */
/* versionInfo: 2 bytes (major, minor). dmaxfre/dminfre: bits 0-5 channel,
 * bits 6-7 two bits each of the band code. scanTime in 100 ms units. */
NORVEX_API int32_t GetReaderInformation(uint8_t *comAdr, uint8_t *versionInfo, uint8_t *readerType,
                                        uint8_t *trType, uint8_t *dmaxfre, uint8_t *dminfre,
                                        uint8_t *powerdBm, uint8_t *scanTime, int32_t frmHandle);
NORVEX_API int32_t WriteComAdr(uint8_t *comAdr, uint8_t *newComAdr, int32_t frmHandle);
NORVEX_API int32_t SetPowerDbm(uint8_t *comAdr, uint8_t powerDbm, int32_t frmHandle);
NORVEX_API int32_t Writedfre(uint8_t *comAdr, uint8_t *dmaxfre, uint8_t *dminfre, int32_t frmHandle);
NORVEX_API int32_t Writebaud(uint8_t *comAdr, uint8_t *baud, int32_t frmHandle);
NORVEX_API int32_t WriteScanTime(uint8_t *comAdr, uint8_t *scanTime, int32_t frmHandle);

/* --- Work mode and outputs ------------------------------------------------ */
NORVEX_API int32_t SetWGParameter(uint8_t *comAdr, uint8_t wgFormat, uint8_t wgOutInterval,
                                  uint8_t wgPulseWidth, uint8_t wgPulseInterval, int32_t frmHandle);
NORVEX_API int32_t SetWorkMode(uint8_t *comAdr, const uint8_t *parameter /* 6 bytes */, int32_t frmHandle);
NORVEX_API int32_t GetWorkModeParameter(uint8_t *comAdr, uint8_t *parameter /* 12 bytes */, int32_t frmHandle);
NORVEX_API int32_t SetAccuracy(uint8_t *comAdr, uint8_t accuracy, int32_t frmHandle);
NORVEX_API int32_t SetOffsetTime(uint8_t *comAdr, uint8_t offsetTime, int32_t frmHandle);
/* triggerTime: seconds to write, or 255 to read; the current value comes back. */
NORVEX_API int32_t SetTriggerTime(uint8_t *comAdr, uint8_t *triggerTime, int32_t frmHandle);
NORVEX_API int32_t SetRelay(uint8_t *comAdr, uint8_t relayStatus, int32_t frmHandle);

/* --- Active mode ----------------------------------------------------------- */
/* Returns one whole report the reader sent by itself (A5 ... CRC, the oldest
 * first), or 0 with *dataLength = 0 when none is there; call again while
 * reports come. Sends nothing. Waits up to 10 ms for a report to begin and
 * returns within 100 ms of its start (it stops reading at 90 ms, which
 * leaves the rest for its last wait and the work after it); a report still
 * arriving then is kept for the next call. Once the peer is gone (TCP connection closed, serial
 * line hung up) and every report it sent has been handed out: 0x30, and so
 * on every later call. */
NORVEX_API int32_t ReadActiveModeData(uint8_t *activeModeData /* 40961 bytes */, int32_t *dataLength,
                                      int32_t frmHandle);

/* --- EPC Gen-2 ------------------------------------------------------------ */
/* epcList receives records: one length byte, then that many EPC (+TID) bytes. */
NORVEX_API int32_t Inventory_G2(uint8_t *comAdr, uint8_t adrTID, uint8_t lenTID, uint8_t tidFlag,
                                uint8_t *epcList /* 5001 bytes */, int32_t *totalLen,
                                int32_t *cardNum, int32_t frmHandle);
NORVEX_API int32_t ReadCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                               uint8_t num, const uint8_t *password, uint8_t maskAdr,
                               uint8_t maskLen, uint8_t maskFlag, uint8_t *data /* 321 bytes */,
                               uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t WriteCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                uint8_t writeDataLen, const uint8_t *writeData,
                                const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                                uint8_t maskFlag, int32_t writtenDataNum, uint8_t epcLength,
                                int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t EraseCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                uint8_t num, const uint8_t *password, uint8_t maskAdr,
                                uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength,
                                int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t WriteBlock_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                 uint8_t writeDataLen, const uint8_t *writeData,
                                 const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                                 uint8_t maskFlag, int32_t writtenDataNum, uint8_t epcLength,
                                 int32_t *errorCode, int32_t frmHandle);
/* select: 0 kill password, 1 access password, 2 EPC, 3 TID, 4 user.
 * setProtect: 0 writable, 1 permanently writable, 2 secured, 3 never writable. */
NORVEX_API int32_t SetCardProtect_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t select,
                                     uint8_t setProtect, const uint8_t *password, uint8_t maskAdr,
                                     uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength,
                                     int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t DestroyCard_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                  uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                  uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t WriteEPC_G2(uint8_t *comAdr, const uint8_t *password,
                               const uint8_t *writeEPC /* 101 bytes */, uint8_t writeEPClen,
                               int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t SetReadProtect_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                     uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                     uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t SetMultiReadProtect_G2(uint8_t *comAdr, const uint8_t *password,
                                          int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t RemoveReadProtect_G2(uint8_t *comAdr, const uint8_t *password,
                                        int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t CheckReadProtected_G2(uint8_t *comAdr, uint8_t *readpro, int32_t *errorCode,
                                         int32_t frmHandle);
NORVEX_API int32_t SetEASAlarm_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                  uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                  uint8_t easFlag, uint8_t epcLength, int32_t *errorCode,
                                  int32_t frmHandle);
/* 0 means an alarm was detected. */
NORVEX_API int32_t CheckEASAlarm_G2(uint8_t *comAdr, int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t LockUserBlock_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                    uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                    uint8_t blockNum, uint8_t epcLength, int32_t *errorCode,
                                    int32_t frmHandle);

/* --- ISO 18000-6B --------------------------------------------------------- */
NORVEX_API int32_t Inventory_6B(uint8_t *comAdr, uint8_t *id /* >= 8 bytes */, int32_t frmHandle);
/* condition: 0 equal, 1 unequal, 2 greater, 3 less; mask bit 7 = first byte. */
NORVEX_API int32_t inventory2_6B(uint8_t *comAdr, uint8_t condition, uint8_t startAddress,
                                 uint8_t mask, const uint8_t *conditionContent /* 8 bytes */,
                                 uint8_t *idList /* 5001 bytes */, int32_t *cardNum,
                                 int32_t frmHandle);
NORVEX_API int32_t ReadCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress,
                               uint8_t num, uint8_t *data /* 321 bytes */, int32_t *errorCode,
                               int32_t frmHandle);
NORVEX_API int32_t WriteCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress,
                                const uint8_t *writeData, uint8_t writeDataLen,
                                int32_t *writtenByte, int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t LockByte_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address,
                               int32_t *errorCode, int32_t frmHandle);
NORVEX_API int32_t CheckLock_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address,
                                uint8_t *reLockState, int32_t *errorCode, int32_t frmHandle);

/* --- Frequency hopping ---------------------------------------------------- */
NORVEX_API int32_t SetFhssMode(uint8_t *comAdr, uint8_t fhssMode, int32_t frmHandle);
NORVEX_API int32_t GetFhssMode(uint8_t *comAdr, int32_t *fhssMode, int32_t frmHandle);

#ifdef __cplusplus
}
#endif

#endif /* ZERBOLT_DLL_HEAD_H */
