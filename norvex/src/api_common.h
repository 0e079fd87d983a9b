// Helpers for the exported functions: argument packing shared by the groups.
#pragma once

#include "../../reader/Zerbolt_DLL_Head.h"
#include "../proto/protocol.h"
#include "link.h"

#include <cstring>

namespace norvex {

// The names the public header gives the codes are the codes the library sends.
static_assert(NORVEX_NO_TAG == status::NoTag && NORVEX_COMMAND_REFUSED == status::WrongMode
              && NORVEX_TAG_ERROR == status::TagError && NORVEX_PARAMETER_ERROR == status::ParameterError
              && NORVEX_NOT_SAVED == status::SaveFailed
              && NORVEX_EAS_PASSWORD_ZERO == status::UnsupportedOrZeroPassword);
static_assert(NORVEX_COMM_ERROR == result::NoAnswer && NORVEX_CRC_ERROR == result::BadCrc
              && NORVEX_LENGTH_ERROR == result::BadLength && NORVEX_PORT_OPENED == result::PortOpen
              && NORVEX_PORT_CLOSED == result::PortClosed && NORVEX_INVALID_HANDLE == result::InvalidHandle
              && NORVEX_INVALID_PORT == result::InvalidPort);
static_assert(NORVEX_TAG_MEMORY_OVERRUN == tagerr::Overrun && NORVEX_TAG_MEMORY_LOCKED == tagerr::Locked
              && NORVEX_TAG_NO_POWER == tagerr::NoPower && NORVEX_TAG_NOT_SPECIAL == tagerr::NotSpecial);

constexpr uint8_t kMaxEpc = 62; // 31 words, the most a PC word can announce

inline void put(Bytes &b, const uint8_t *p, size_t n)
{
    if (n)
        b.insert(b.end(), p, p + n);
}

// Tag selector: EPC length, EPC, mask flag, mask address, mask length.
inline bool putSelector(Bytes &b, const uint8_t *epc, uint8_t epcLen, uint8_t maskAdr, uint8_t maskLen,
                        uint8_t maskFlag)
{
    if (epcLen > kMaxEpc || (epcLen && !epc))
        return false;
    b.push_back(epcLen);
    put(b, epc, epcLen);
    b.push_back(maskFlag);
    b.push_back(maskAdr);
    b.push_back(maskLen);
    return true;
}

inline bool putPassword(Bytes &b, const uint8_t *pwd)
{
    if (!pwd)
        return false;
    put(b, pwd, 4);
    return true;
}

// A request whose answer is the status and `expect` data bytes.
inline int32_t simple(uint8_t *adr, int32_t handle, uint8_t cmd, Bytes args, long expect = 0, uint8_t *out = nullptr,
                      int32_t *tagErr = nullptr, Kind kind = Kind::Param)
{
    Answer ans;
    Request req{cmd, std::move(args), kind, expect, tagErr};
    const int32_t r = call(adr, handle, req, ans);
    if (r == result::Ok && out && expect > 0)
        std::memcpy(out, ans.data.data(), static_cast<size_t>(expect));
    return r;
}

// Tag operations: answered 0, 0xFC with the tag's code, or a reader status.
inline int32_t tagOp(uint8_t *adr, int32_t handle, uint8_t cmd, Bytes args, int32_t *tagErr, long expect = 0,
                     uint8_t *out = nullptr)
{
    if (!tagErr)
        return status::ParameterError;
    return simple(adr, handle, cmd, std::move(args), expect, out, tagErr, Kind::Tag);
}

} // namespace norvex
