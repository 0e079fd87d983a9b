// ISO 18000-6B tag operations.
#include "api_common.h"

using namespace norvex;

namespace {

// Appends the 8-byte tag ID; a null ID returns false and leaves b unchanged, so callers can refuse
// it before anything is sent.
bool putId(Bytes &b, const uint8_t *id)
{
    if (!id)
        return false;
    put(b, id, 8);
    return true;
}

} // namespace

extern "C" {

int32_t Inventory_6B(uint8_t *comAdr, uint8_t *id, int32_t frmHandle)
{
    if (!id)
        return status::ParameterError;
    // simple copies the 8 answer bytes into id only when the result is Ok, so id is left as it was
    // on NoTag or any other status.
    return simple(comAdr, frmHandle, cmd::Inventory6B, {}, 8, id, nullptr, Kind::Inventory);
}

int32_t inventory2_6B(uint8_t *comAdr, uint8_t condition, uint8_t startAddress, uint8_t mask,
                      const uint8_t *conditionContent, uint8_t *idList, int32_t *cardNum, int32_t frmHandle)
{
    if (!conditionContent || !idList || !cardNum)
        return status::ParameterError;
    // Eleven argument bytes: condition, start address, mask, then the 8-byte condition content.
    Bytes a{condition, startAddress, mask};
    put(a, conditionContent, 8);
    Answer ans;
    const int32_t r = call(comAdr, frmHandle, {cmd::InventoryCond6B, std::move(a), Kind::Inventory, -1}, ans);
    // The inventory statuses and NoTag still carry a list to parse; any other code is returned
    // with idList and cardNum untouched.
    if (r != status::Ok && r != status::Inventory6BDone && r != status::Inventory6BTimeout && r != status::MoreData6B
        && r != status::ReaderFull6B && r != status::NoTag)
        return r;
    // count (2 bytes), then 8 bytes per ID; no data at all is no tag.
    const Bytes &d = ans.data;
    if (d.size() == 1)
        return result::BadLength;
    // The count is little-endian. For example, two tags give d = {2, 0} followed by 16 ID bytes, a
    // size of 18 = 2 + 8 * 2, which passes. A size of 17 or 19 gives BadLength, and so does a
    // count whose IDs would not fit the caller's buffer.
    const size_t count = d.empty() ? 0 : d[0] | (d[1] << 8);
    if ((!d.empty() && d.size() != 2 + 8 * count) || 8 * count > NORVEX_INVENTORY_BUF)
        return result::BadLength;
    if (count)
        std::memcpy(idList, d.data() + 2, 8 * count);
    *cardNum = static_cast<int32_t>(count);
    // The reader's status is returned rather than Ok, so the caller can tell a finished inventory
    // from a timeout or a full reader.
    return r;
}

int32_t ReadCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress, uint8_t num, uint8_t *data,
                    int32_t *errorCode, int32_t frmHandle)
{
    Bytes a;
    if (!data || !putId(a, id))
        return status::ParameterError;
    // num bytes are asked for, and on Ok that many are copied into data, which must hold them.
    a.push_back(startAddress);
    a.push_back(num);
    return tagOp(comAdr, frmHandle, cmd::Read6B, std::move(a), errorCode, num, data);
}

int32_t WriteCard_6B(uint8_t *comAdr, const uint8_t *id, uint8_t startAddress, const uint8_t *writeData,
                     uint8_t writeDataLen, int32_t *writtenByte, int32_t *errorCode, int32_t frmHandle)
{
    Bytes a;
    if (!writtenByte || (writeDataLen && !writeData) || !putId(a, id))
        return status::ParameterError;
    a.push_back(startAddress);
    a.push_back(writeDataLen);
    put(a, writeData, writeDataLen);
    // The reader answers one byte; it reaches writtenByte only on Ok, so a failed write leaves the
    // caller's count unchanged.
    uint8_t written = 0;
    const int32_t r = tagOp(comAdr, frmHandle, cmd::Write6B, std::move(a), errorCode, 1, &written);
    if (r == result::Ok)
        *writtenByte = written;
    return r;
}

int32_t LockByte_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address, int32_t *errorCode, int32_t frmHandle)
{
    Bytes a;
    if (!putId(a, id))
        return status::ParameterError;
    a.push_back(address);
    return tagOp(comAdr, frmHandle, cmd::Lock6B, std::move(a), errorCode);
}

int32_t CheckLock_6B(uint8_t *comAdr, const uint8_t *id, uint8_t address, uint8_t *reLockState, int32_t *errorCode,
                     int32_t frmHandle)
{
    Bytes a;
    if (!reLockState || !putId(a, id))
        return status::ParameterError;
    a.push_back(address);
    return tagOp(comAdr, frmHandle, cmd::CheckLock6B, std::move(a), errorCode, 1, reLockState);
}

} // extern "C"
