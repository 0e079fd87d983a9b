// EPC Class-1 Gen-2 tag operations.
#include "api_common.h"

using namespace norvex;

namespace {

// Tag ops addressed by the tag selector; `tail` follows selector + password.
int32_t selected(uint8_t *comAdr, uint8_t command, const uint8_t *epc, uint8_t epcLength, uint8_t maskAdr,
                 uint8_t maskLen, uint8_t maskFlag, const uint8_t *password, const Bytes &head, const Bytes &tail,
                 int32_t *errorCode, int32_t frmHandle, long expect = 0, uint8_t *out = nullptr)
{
    // The frame order is the selector (EPC length, EPC, mask flag, mask address, mask length),
    // then head, then the 4-byte password, then tail. Fields that go after the password are passed
    // as tail, as SetEASAlarm_G2 and LockUserBlock_G2 do.
    Bytes a;
    // An EPC longer than kMaxEpc, or a null EPC with a nonzero length, fails here before anything
    // is sent.
    if (!putSelector(a, epc, epcLength, maskAdr, maskLen, maskFlag))
        return status::ParameterError;
    a.insert(a.end(), head.begin(), head.end());
    if (!putPassword(a, password))
        return status::ParameterError;
    a.insert(a.end(), tail.begin(), tail.end());
    // tagOp refuses a null errorCode, so that check comes after the frame is built but still
    // before any exchange.
    return tagOp(comAdr, frmHandle, command, std::move(a), errorCode, expect, out);
}

int32_t writeWords(uint8_t command, uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr,
                   uint8_t writeDataLen, const uint8_t *writeData, const uint8_t *password, uint8_t maskAdr,
                   uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    if (writeDataLen && !writeData)
        return status::ParameterError;
    // writeDataLen is both the length byte sent and the number of bytes copied from writeData; for
    // example, 4 gives head {mem, wordPtr, 4, b0, b1, b2, b3}.
    Bytes head{mem, wordPtr, writeDataLen};
    put(head, writeData, writeDataLen);
    // Nothing follows the password and no answer data is expected; WriteCard_G2 and WriteBlock_G2
    // differ only in the command code.
    return selected(comAdr, command, epc, epcLength, maskAdr, maskLen, maskFlag, password, head, {}, errorCode,
                    frmHandle);
}

int32_t passwordOnly(uint8_t command, uint8_t *comAdr, const uint8_t *password, int32_t *errorCode, int32_t frmHandle)
{
    // The frame is only the 4-byte password; no tag selector is sent.
    Bytes a;
    if (!putPassword(a, password))
        return status::ParameterError;
    return tagOp(comAdr, frmHandle, command, std::move(a), errorCode);
}

} // namespace

extern "C" {

int32_t Inventory_G2(uint8_t *comAdr, uint8_t adrTID, uint8_t lenTID, uint8_t tidFlag, uint8_t *epcList,
                     int32_t *totalLen, int32_t *cardNum, int32_t frmHandle)
{
    if (!epcList || !totalLen || !cardNum)
        return status::ParameterError;
    Answer ans;
    // The three TID bytes are sent as given; expect is -1 rather than a byte count, and the
    // answer's length is checked below.
    const int32_t r = call(comAdr, frmHandle, {cmd::InventoryG2, {adrTID, lenTID, tidFlag}, Kind::Inventory, -1}, ans);
    // The inventory statuses and NoTag still carry a list; any other code returns with the outputs
    // untouched.
    if (r != status::Ok && r != status::InventoryDone && r != status::InventoryTimeout && r != status::MoreData
        && r != status::ReaderFull && r != status::NoTag)
        return r;
    // count (2 bytes), then records of one length byte and that many bytes;
    // no data at all is no tag.
    const Bytes &d = ans.data;
    // One byte cannot hold the 2-byte count, and a list larger than the caller's buffer is refused
    // before it is walked.
    if (d.size() == 1 || (d.size() > 2 && d.size() - 2 > NORVEX_INVENTORY_BUF))
        return result::BadLength;
    const size_t count = d.empty() ? 0 : d[0] | (d[1] << 8);
    size_t pos = 2;
    // Each record is one length byte plus that many bytes. For example, d = {2, 0, 3, a, b, c, 1,
    // x} walks pos 2 -> 6 -> 8, which equals the size, so it passes. The pos check stops a count
    // larger than the records present from reading past the end.
    for (size_t i = 0; i < count; ++i) {
        if (pos >= d.size())
            return result::BadLength;
        pos += 1 + d[pos];
    }
    // Bytes left over after count records also give BadLength.
    if (!d.empty() && pos != d.size())
        return result::BadLength;
    // The records are copied with their length bytes, so totalLen counts those bytes too: 6 in the
    // example above.
    const size_t records = d.empty() ? 0 : d.size() - 2;
    if (records)
        std::memcpy(epcList, d.data() + 2, records);
    *totalLen = static_cast<int32_t>(records);
    *cardNum = static_cast<int32_t>(count);
    // The reader's status is returned rather than Ok; empty data yields zero records and zero
    // tags.
    return r;
}

int32_t ReadCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr, uint8_t num,
                    const uint8_t *password, uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag, uint8_t *data,
                    uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    // The caller's buffer holds 321 bytes: 160 words.
    if (!data || 2u * num > NORVEX_DATA_BUF)
        return status::ParameterError;
    // num is in words and the answer is in bytes: num 4 sends {mem, wordPtr, 4} and, on Ok, copies
    // 8 bytes into data.
    return selected(comAdr, cmd::ReadG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {mem, wordPtr, num}, {},
                    errorCode, frmHandle, 2 * num, data);
}

int32_t WriteCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr, uint8_t writeDataLen,
                     const uint8_t *writeData, const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                     uint8_t maskFlag, int32_t, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    return writeWords(cmd::WriteG2, comAdr, epc, mem, wordPtr, writeDataLen, writeData, password, maskAdr, maskLen,
                      maskFlag, epcLength, errorCode, frmHandle);
}

int32_t WriteBlock_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr, uint8_t writeDataLen,
                      const uint8_t *writeData, const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                      uint8_t maskFlag, int32_t, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    return writeWords(cmd::WriteBlockG2, comAdr, epc, mem, wordPtr, writeDataLen, writeData, password, maskAdr, maskLen,
                      maskFlag, epcLength, errorCode, frmHandle);
}

int32_t EraseCard_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t mem, uint8_t wordPtr, uint8_t num,
                     const uint8_t *password, uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength,
                     int32_t *errorCode, int32_t frmHandle)
{
    // Erase sends the memory bank byte, word pointer and count before the password, and expects no
    // answer data.
    return selected(comAdr, cmd::EraseG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {mem, wordPtr, num}, {},
                    errorCode, frmHandle);
}

int32_t SetCardProtect_G2(uint8_t *comAdr, const uint8_t *epc, uint8_t select, uint8_t setProtect,
                          const uint8_t *password, uint8_t maskAdr, uint8_t maskLen, uint8_t maskFlag,
                          uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    // select and setProtect go before the password, in that order.
    return selected(comAdr, cmd::LockG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {select, setProtect}, {},
                    errorCode, frmHandle);
}

int32_t DestroyCard_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                       uint8_t maskFlag, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    // Kill sends only the selector and password; the outcome comes back as the status and, for a
    // tag error, in errorCode.
    return selected(comAdr, cmd::KillG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {}, {}, errorCode,
                    frmHandle);
}

int32_t WriteEPC_G2(uint8_t *comAdr, const uint8_t *password, const uint8_t *writeEPC, uint8_t writeEPClen,
                    int32_t *errorCode, int32_t frmHandle)
{
    // These are checked before packing: a null EPC with a nonzero length, or a length over
    // kMaxEpc, returns ParameterError.
    if ((writeEPClen && !writeEPC) || writeEPClen > kMaxEpc)
        return status::ParameterError;
    Bytes a;
    // Unlike the selected operations, the password comes first here, followed by the new EPC's
    // length byte and its bytes.
    if (!putPassword(a, password))
        return status::ParameterError;
    a.push_back(writeEPClen);
    put(a, writeEPC, writeEPClen);
    return tagOp(comAdr, frmHandle, cmd::WriteEpcG2, std::move(a), errorCode);
}

int32_t SetReadProtect_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password, uint8_t maskAdr,
                          uint8_t maskLen, uint8_t maskFlag, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    return selected(comAdr, cmd::SetReadProtectG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {}, {},
                    errorCode, frmHandle);
}

int32_t SetMultiReadProtect_G2(uint8_t *comAdr, const uint8_t *password, int32_t *errorCode, int32_t frmHandle)
{
    return passwordOnly(cmd::SetMultiReadProtectG2, comAdr, password, errorCode, frmHandle);
}

int32_t RemoveReadProtect_G2(uint8_t *comAdr, const uint8_t *password, int32_t *errorCode, int32_t frmHandle)
{
    return passwordOnly(cmd::RemoveReadProtectG2, comAdr, password, errorCode, frmHandle);
}

int32_t CheckReadProtected_G2(uint8_t *comAdr, uint8_t *readpro, int32_t *errorCode, int32_t frmHandle)
{
    if (!readpro)
        return status::ParameterError;
    // No argument bytes are sent; the reader's one-byte answer lands in readpro only on Ok.
    return tagOp(comAdr, frmHandle, cmd::CheckReadProtectedG2, {}, errorCode, 1, readpro);
}

int32_t SetEASAlarm_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                       uint8_t maskFlag, uint8_t easFlag, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    // easFlag is passed as tail, so it follows the password.
    return selected(comAdr, cmd::SetEasG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {}, {easFlag},
                    errorCode, frmHandle);
}

int32_t CheckEASAlarm_G2(uint8_t *comAdr, int32_t *errorCode, int32_t frmHandle)
{
    // There are no arguments and no answer data: the outcome is carried by the returned status and
    // errorCode.
    return tagOp(comAdr, frmHandle, cmd::CheckEasG2, {}, errorCode);
}

int32_t LockUserBlock_G2(uint8_t *comAdr, const uint8_t *epc, const uint8_t *password, uint8_t maskAdr, uint8_t maskLen,
                         uint8_t maskFlag, uint8_t blockNum, uint8_t epcLength, int32_t *errorCode, int32_t frmHandle)
{
    // blockNum follows the password, like easFlag.
    return selected(comAdr, cmd::LockUserBlockG2, epc, epcLength, maskAdr, maskLen, maskFlag, password, {}, {blockNum},
                    errorCode, frmHandle);
}

} // extern "C"
