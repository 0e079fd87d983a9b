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

/* clang-format off */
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

/* Each function's block below is its manual page, libnorvex's man3 (the build
 * writes them from this file): the first sentence is the page's summary. */

/* --- Links --------------------------------------------------------------- */

/* Opens a serial link to a reader. The link is COM`port` at rate code `baud`
 * (0 9600, 1 19200, 2 38400, 5 57600, 6 115200 bit/s), where a reader must
 * answer GetReaderInformation within one reader command's bound. On success
 * *frmHandle is `port`. NORVEX_PORT_OPENED: open already (*frmHandle
 * untouched); NORVEX_INVALID_PORT: no such port or device (docs/ports.md maps
 * COM numbers to devices); NORVEX_PARAMETER_ERROR: an unknown rate code;
 * NORVEX_COMM_ERROR: no reader answered at this rate. Other failures set
 * *frmHandle to -1. */
NORVEX_API int32_t OpenComPort(int32_t port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle);
/* Opens the first serial port of the map where a reader answers. Tries each
 * port in turn as OpenComPort does, within one open's bound each; *port and
 * *frmHandle receive the port found. NORVEX_COMM_ERROR when none answered
 * (NORVEX_PORT_OPENED when every candidate was open already). */
NORVEX_API int32_t AutoOpenComPort(int32_t *port, uint8_t *comAdr, uint8_t baud, int32_t *frmHandle);
/* Closes the serial link of COM`port`. Does not wait. NORVEX_PORT_CLOSED when
 * it is not open, NORVEX_INVALID_PORT for a number outside 1 to 12. */
NORVEX_API int32_t CloseSpecComPort(int32_t port);
/* Opens a TCP link to a reader at the dotted IPv4 address `ipAddr`, port
 * `port`. Connects within 3 T and sends nothing; *frmHandle receives the
 * link's handle (65536 + n, never a COM or port number), -1 on failure.
 * NORVEX_INVALID_PORT: a wrong port or address text; NORVEX_COMM_ERROR: the
 * connection was refused, timed out or found no route (GetOpenError tells
 * which). */
NORVEX_API int32_t OpenNetPort(int32_t port, const char *ipAddr, uint8_t *comAdr, int32_t *frmHandle);
/* Closes a TCP link by its handle, or every TCP link to a port number from 1
 * to 65535. Does not wait. NORVEX_PORT_CLOSED: nothing to close;
 * NORVEX_INVALID_HANDLE: a value that is neither. */
NORVEX_API int32_t CloseNetPort(int32_t frmHandle);
/* Gives the device path of a serial port. Writes the path the port map
 * (docs/ports.md) gives COM`port` now, NUL-terminated, into `device` of
 * `size` bytes (NORVEX_PATH_BUF is enough). Touches no device.
 * NORVEX_INVALID_PORT: the map has no such port; NORVEX_PARAMETER_ERROR: the
 * path does not fit. */
NORVEX_API int32_t GetPortDevice(int32_t port, char *device, int32_t size);
/* Tells why the calling thread's last open failed. Writes to *sysError the
 * system error number (errno) that stopped the last OpenComPort,
 * AutoOpenComPort or OpenNetPort of this thread: ECONNREFUSED (nothing
 * listens there), ETIMEDOUT (no answer to the connect within 3 T),
 * ENETUNREACH or EHOSTUNREACH, EACCES (the user may not open the line),
 * EBUSY, ENOENT or ENODEV (no such device or port), EINVAL (a wrong argument
 * or address text) or another. It is 0 after a success and when the failure was no
 * system error: the line opened but no reader answered, or the port was
 * open already. AutoOpenComPort gives the last such error of a line it
 * tried. Each thread has its own, as with errno; other functions leave it.
 * NORVEX_PARAMETER_ERROR: sysError is NULL. */
NORVEX_API int32_t GetOpenError(int32_t *sysError);

/* --- Reader information and parameters ----------------------------------- */

/* Reads the reader's information: its version, type, protocols, band and
 * channels, power and scan time. versionInfo: 2 bytes (major, minor).
 * dmaxfre/dminfre: bits 0-5 the highest and lowest channel, bits 6-7 two bits
 * each of the band code. scanTime in 100 ms units; the link keeps it for the
 * inventories' deadlines. */
NORVEX_API int32_t GetReaderInformation(uint8_t *comAdr, uint8_t *versionInfo, uint8_t *readerType,
                                        uint8_t *trType, uint8_t *dmaxfre, uint8_t *dminfre,
                                        uint8_t *powerdBm, uint8_t *scanTime, int32_t frmHandle);
/* Gives the reader a new address. *newComAdr is 00 to FE; the reader answers
 * from the new address. NORVEX_NOT_SAVED: taken, but lost at power-off. */
NORVEX_API int32_t WriteComAdr(uint8_t *comAdr, uint8_t *newComAdr, int32_t frmHandle);
/* Sets the reader's output power. powerDbm is 0 to 30 dBm;
 * NORVEX_CANNOT_ADJUST above the reader's limit, NORVEX_NOT_SAVED when it is
 * lost at power-off. */
NORVEX_API int32_t SetPowerDbm(uint8_t *comAdr, uint8_t powerDbm, int32_t frmHandle);
/* Sets the reader's band and its highest and lowest channel. The bytes are
 * as GetReaderInformation gives them; NORVEX_PARAMETER_ERROR for a band above
 * 4, a channel past the band or a lowest channel above the highest. */
NORVEX_API int32_t Writedfre(uint8_t *comAdr, uint8_t *dmaxfre, uint8_t *dminfre, int32_t frmHandle);
/* Sets the rate of the reader's serial line. *baud is a rate code as for
 * OpenComPort; the reader answers at the old rate, and on success the
 * library's side of a serial link switches to the new one (nothing changes
 * on TCP). */
NORVEX_API int32_t Writebaud(uint8_t *comAdr, uint8_t *baud, int32_t frmHandle);
/* Sets the reader's inventory scan time. *scanTime is 3 to 255, in 100 ms
 * units. */
NORVEX_API int32_t WriteScanTime(uint8_t *comAdr, uint8_t *scanTime, int32_t frmHandle);

/* --- Work mode and outputs ------------------------------------------------ */

/* Sets the reader's Wiegand output. wgFormat 0 to 3, the output interval,
 * the pulse width and the pulse interval (1 to 255 each). */
NORVEX_API int32_t SetWGParameter(uint8_t *comAdr, uint8_t wgFormat, uint8_t wgOutInterval,
                                  uint8_t wgPulseWidth, uint8_t wgPulseInterval, int32_t frmHandle);
/* Sets the reader's work mode from a 6-byte block. The bytes: mode 0 to 4,
 * flags (bits 5-7 zero), area 0 to 6, first address, read number 1 to 32,
 * filtering time. NORVEX_PARAMETER_ERROR for a value out of range. */
NORVEX_API int32_t SetWorkMode(uint8_t *comAdr, const uint8_t *parameter /* 6 bytes */, int32_t frmHandle);
/* Reads the reader's work-mode parameters into 12 bytes. Wiegand format,
 * interval, pulse width, pulse interval, mode, flags, area, first address,
 * read number, filtering time, EAS accuracy and offset time. */
NORVEX_API int32_t GetWorkModeParameter(uint8_t *comAdr, uint8_t *parameter /* 12 bytes */, int32_t frmHandle);
/* Sets the reader's EAS accuracy. accuracy is 0 to 8. */
NORVEX_API int32_t SetAccuracy(uint8_t *comAdr, uint8_t accuracy, int32_t frmHandle);
/* Sets the reader's offset time. offsetTime is 0 to 100 ms. */
NORVEX_API int32_t SetOffsetTime(uint8_t *comAdr, uint8_t offsetTime, int32_t frmHandle);
/* Writes or reads the reader's trigger time. *triggerTime: seconds (0 to 254)
 * to write, or 255 to read; the current value comes back in it. */
NORVEX_API int32_t SetTriggerTime(uint8_t *comAdr, uint8_t *triggerTime, int32_t frmHandle);
/* Switches the reader's relays. relayStatus: bit 0 relay 1, bit 1 relay 2. */
NORVEX_API int32_t SetRelay(uint8_t *comAdr, uint8_t relayStatus, int32_t frmHandle);

/* --- Active mode ----------------------------------------------------------- */

/* Returns one report the reader sent by itself. The whole report (A5 ... CRC),
 * the oldest first, or 0 with *dataLength = 0 when none is there; call again
 * while reports come. Sends nothing. Waits up to 10 ms for a report to begin
 * and returns within 100 ms of its start (it stops reading at 90 ms, which
 * leaves the rest for its last wait and the work after it); a report still
 * arriving then is kept for the next call. Once the peer is gone (TCP
 * connection closed, serial line hung up) and every report it sent has been
 * handed out: NORVEX_COMM_ERROR, and so on every later call. */
NORVEX_API int32_t ReadActiveModeData(uint8_t *activeModeData /* 40961 bytes */, int32_t *dataLength,
                                      int32_t frmHandle);

/* --- EPC Gen-2 ------------------------------------------------------------ */
/* The tag functions name a tag by its EPC (epcLength bytes, 0 to 62; 0 is the
 * first tag of the field), or with maskFlag set by maskLen bytes of it from
 * maskAdr on. Passwords are 4 bytes, most significant first. *errorCode is -1,
 * or the tag's own code with NORVEX_TAG_ERROR. */

/* Lists the Gen-2 tags in the reader's field. epcList receives records: one
 * length byte, then that many EPC bytes (or, with tidFlag, the lenTID TID
 * words from word adrTID). *totalLen and *cardNum are the records' bytes and
 * count, written with NORVEX_OK, NORVEX_INVENTORY_DONE to
 * NORVEX_READER_FULL and NORVEX_NO_TAG. */
NORVEX_API int32_t Inventory_G2(uint8_t *comAdr, uint8_t adrTID, uint8_t lenTID, uint8_t tidFlag,
                                uint8_t *epcList /* 5001 bytes */, int32_t *totalLen,
                                int32_t *cardNum, int32_t frmHandle);
/* Reads words of a tag's memory. mem: 0 reserved (passwords), 1 EPC, 2 TID,
 * 3 user; num words (1 to 160) from wordPtr into data, 2 x num bytes. */
NORVEX_API int32_t ReadCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                               uint8_t num, const uint8_t *password, uint8_t maskAdr,
                               uint8_t maskLen, uint8_t maskFlag, uint8_t *data /* 321 bytes */,
                               uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
/* Writes words of a tag's memory. writeDataLen bytes (even) from wordPtr of
 * bank mem; writtenDataNum is not used. */
NORVEX_API int32_t WriteCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                uint8_t writeDataLen, const uint8_t *writeData,
                                const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                                uint8_t maskFlag, int32_t writtenDataNum, uint8_t epcLength,
                                int32_t *errorCode, int32_t frmHandle);
/* Sets words of a tag's memory to zero. num words from wordPtr of bank mem. */
NORVEX_API int32_t EraseCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                uint8_t num, const uint8_t *password, uint8_t maskAdr,
                                uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength,
                                int32_t *errorCode, int32_t frmHandle);
/* Writes words of a tag's memory as one block. As WriteCard_G2. */
NORVEX_API int32_t WriteBlock_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                                 uint8_t writeDataLen, const uint8_t *writeData,
                                 const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                                 uint8_t maskFlag, int32_t writtenDataNum, uint8_t epcLength,
                                 int32_t *errorCode, int32_t frmHandle);
/* Locks or opens a part of a tag. select: 0 kill password, 1 access password,
 * 2 EPC, 3 TID, 4 user. setProtect: 0 writable, 1 permanently writable,
 * 2 secured, 3 never writable. */
NORVEX_API int32_t SetCardProtect_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t select,
                                     uint8_t setProtect, const uint8_t *password, uint8_t maskAdr,
                                     uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength,
                                     int32_t *errorCode, int32_t frmHandle);
/* Kills a tag for good. password is its kill password. */
NORVEX_API int32_t DestroyCard_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                  uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                  uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
/* Writes a new EPC into the first tag that answers. writeEPClen bytes (even,
 * at most 62) from a 101-byte buffer; the PC length follows. */
NORVEX_API int32_t WriteEPC_G2(uint8_t *comAdr, const uint8_t *password,
                               const uint8_t *writeEPC /* 101 bytes */, uint8_t writeEPClen,
                               int32_t *errorCode, int32_t frmHandle);
/* Read-protects a tag. It then answers no inventory and no addressed command
 * until the protection is removed. */
NORVEX_API int32_t SetReadProtect_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                     uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                     uint8_t epcLength, int32_t *errorCode, int32_t frmHandle);
/* Read-protects the first tag in the field not protected yet.
 * NORVEX_TAG_PROTECTED when all are, NORVEX_NO_TAG when there is none. */
NORVEX_API int32_t SetMultiReadProtect_G2(uint8_t *comAdr, const uint8_t *password,
                                          int32_t *errorCode, int32_t frmHandle);
/* Removes the read protection of the first protected tag in the field.
 * NORVEX_TAG_UNPROTECTED when none is, NORVEX_NO_TAG when there is no tag. */
NORVEX_API int32_t RemoveReadProtect_G2(uint8_t *comAdr, const uint8_t *password,
                                        int32_t *errorCode, int32_t frmHandle);
/* Tells whether a read-protected tag is in the field. *readpro is 1 when one
 * is, else 0. */
NORVEX_API int32_t CheckReadProtected_G2(uint8_t *comAdr, uint8_t *readpro, int32_t *errorCode,
                                         int32_t frmHandle);
/* Sets or clears a tag's EAS bit. easFlag 1 sets, 0 clears. */
NORVEX_API int32_t SetEASAlarm_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                  uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                  uint8_t easFlag, uint8_t epcLength, int32_t *errorCode,
                                  int32_t frmHandle);
/* Tells whether a tag with its EAS bit set is in the field. 0 means an alarm
 * was detected; NORVEX_NO_TAG means none. */
NORVEX_API int32_t CheckEASAlarm_G2(uint8_t *comAdr, int32_t *errorCode, int32_t frmHandle);
/* Locks a pair of words of a tag's user memory for good. blockNum is the
 * first word of the pair (even). */
NORVEX_API int32_t LockUserBlock_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password,
                                    uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                                    uint8_t blockNum, uint8_t epcLength, int32_t *errorCode,
                                    int32_t frmHandle);

/* --- ISO 18000-6B --------------------------------------------------------- */

/* Reads the ID of one 18000-6B tag in the field. The 8 ID bytes into id, or
 * NORVEX_NO_TAG. */
NORVEX_API int32_t Inventory_6B(uint8_t *comAdr, uint8_t *id /* >= 8 bytes */, int32_t frmHandle);
/* Lists the 18000-6B tags whose bytes meet a condition. condition: 0 equal,
 * 1 unequal, 2 greater, 3 less, comparing the bytes from startAddress that
 * mask selects (bit 7 the first) with conditionContent. Up to 625 IDs of 8
 * bytes into idList; *cardNum is their count. */
NORVEX_API int32_t inventory2_6B(uint8_t *comAdr, uint8_t condition, uint8_t startAddress,
                                 uint8_t mask, const uint8_t *conditionContent /* 8 bytes */,
                                 uint8_t *idList /* 5001 bytes */, int32_t *cardNum,
                                 int32_t frmHandle);
/* Reads bytes of an 18000-6B tag. num bytes from startAddress into data. */
NORVEX_API int32_t ReadCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress,
                               uint8_t num, uint8_t *data /* 321 bytes */, int32_t *errorCode,
                               int32_t frmHandle);
/* Writes bytes of an 18000-6B tag. writeDataLen bytes from startAddress;
 * *writtenByte is how many were written, which a weak tag may leave below
 * writeDataLen: a failed write. NORVEX_BYTES_LOCKED when any is locked. */
NORVEX_API int32_t WriteCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress,
                                const uint8_t *writeData, uint8_t writeDataLen,
                                int32_t *writtenByte, int32_t *errorCode, int32_t frmHandle);
/* Locks a byte of an 18000-6B tag for good. NORVEX_ALREADY_LOCKED when it is,
 * NORVEX_CANNOT_LOCK past the memory. */
NORVEX_API int32_t LockByte_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address,
                               int32_t *errorCode, int32_t frmHandle);
/* Tells whether a byte of an 18000-6B tag is locked. *reLockState is 1 when
 * it is, else 0. */
NORVEX_API int32_t CheckLock_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address,
                                uint8_t *reLockState, int32_t *errorCode, int32_t frmHandle);

/* --- Frequency hopping ---------------------------------------------------- */

/* Sets the reader's frequency-hopping mode. fhssMode: 0 random, 1 adaptive. */
NORVEX_API int32_t SetFhssMode(uint8_t *comAdr, uint8_t fhssMode, int32_t frmHandle);
/* Reads the reader's frequency-hopping mode. The whole of *fhssMode is set to
 * the reader's byte. */
NORVEX_API int32_t GetFhssMode(uint8_t *comAdr, int32_t *fhssMode, int32_t frmHandle);

#ifdef __cplusplus
}
#endif

/* clang-format on */
#endif /* ZERBOLT_DLL_HEAD_H */
