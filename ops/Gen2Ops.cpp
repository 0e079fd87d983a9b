/*
 * Each operation makes one Gen-2 library call with the link state's reader address, passed by
 * pointer, and its port handle. It collects the call's outputs in local variables; the tag error
 * starts at kNoTagError and stays there unless the library writes it. The return code and tag
 * error then become a result through ops::resultOf, under the operation's command-log name.
 * Inventory hands its code to ops::record directly and makes no text. Only erase checks its
 * request before sending; a read copies back just the words asked for.
 */
#include "Gen2Ops.h"

#include "HexText.h"
#include "TagCall.h"
#include "Zerbolt_DLL_Head.h"

#include <algorithm>

namespace gen2ops {

// The command-log names of the operations below; kRead and kWrite come from ops.
const QString kWriteBlock = QStringLiteral("Write Block");
const QString kErase = QStringLiteral("Erase data");
const QString kKill = QStringLiteral("Kill Tag");
const QString kSetProtect = QStringLiteral("SetProtect");
const QString kWriteEpc = QStringLiteral("Write EPC");
const QString kSetReadProtect = QStringLiteral("Set Single Tag Read Protection");
const QString kResetReadProtect = QStringLiteral("Reset Single Tag Read Protection");
const QString kDetectReadProtect = QStringLiteral("Detect Single Tag Read Protection");
const QString kAlarmSetting = QStringLiteral("Alarm Setting");
const QString kCheckEasAlarm = QStringLiteral("Check EAS Alarm");
const QString kLockUserBlock = QStringLiteral("Lock User Block");

using ops::kNoTagError;
using ops::resultOf;

// The library writes tag records into `reply`, which must already hold NORVEX_INVENTORY_BUF bytes,
// and reports their extent through r.total and r.count. carriesRecords says whether this return
// code is one whose reply holds records to walk.
InventoryReply inventory(LinkState &l, const tagcore::Tid &tid, std::vector<uint8_t> &reply)
{
    InventoryReply r;
    r.code = ops::record(l,
                         Inventory_G2(&l.ReaderAddress, tid.adr, tid.len, tid.flag, reply.data(), &r.total, &r.count,
                                      l.PortHandle));
    r.carriesRecords = tagcore::inventoryCarriesRecords(r.code);
    return r;
}

ReadResult read(LinkState &l, const MemoryRequest &r)
{
    // The buffer is zeroed and sized for the library's largest read. Only the first 2 * count
    // bytes are copied out, and only on success: a read of 4 words keeps 8 bytes.
    std::array<uint8_t, NORVEX_DATA_BUF> data{};
    int32_t tagError = kNoTagError;
    const int32_t code =
        ReadCard_G2(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, r.count, r.password.data(), r.tag.mask.adr,
                    r.tag.mask.len, r.tag.mask.flag, data.data(), r.tag.epcLength(), &tagError, l.PortHandle);
    auto result = resultOf<ReadResult>(l, kRead, code, tagError);
    if (result.ok())
        result.data.assign(data.begin(), data.begin() + 2 * r.count);
    return result;
}

ops::CommandResult write(LinkState &l, const MemoryRequest &r, bool block)
{
    // Both library functions take the same arguments, so a function pointer picks between them and
    // a single call site serves both. The data length goes over as a uint8_t, so a longer request
    // wraps.
    const auto call = block ? &WriteBlock_G2 : &WriteCard_G2;
    int32_t tagError = kNoTagError;
    const int32_t code = call(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, uint8_t(r.data.size()),
                              r.data.data(), r.password.data(), r.tag.mask.adr, r.tag.mask.len, r.tag.mask.flag, 0,
                              r.tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, block ? kWriteBlock : kWrite, code, tagError);
}

ops::CommandResult erase(LinkState &l, const MemoryRequest &r)
{
    // Checked before the call, so an erase of the EPC bank from word 0 never reaches the reader.
    tagcore::requireErasable(r.bank, r.wordPtr);
    int32_t tagError = kNoTagError;
    const int32_t code =
        EraseCard_G2(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, r.count, r.password.data(), r.tag.mask.adr,
                     r.tag.mask.len, r.tag.mask.flag, r.tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kErase, code, tagError);
}

PcWrite withPcWord(const Bytes &data)
{
    PcWrite w;
    // The PC word encodes the length in words. Twelve data bytes give pcText(6), whose four hex
    // digits are turned back into two bytes and put ahead of the data.
    w.pc = tagcore::pcText(int(data.size() / 2));
    uint8_t word[2];
    hextext::getCharStr(w.pc, word);
    w.data.assign(word, word + 2);
    w.data.insert(w.data.end(), data.begin(), data.end());
    return w;
}

ops::CommandResult kill(LinkState &l, const tagcore::TagSelector &tag, const Password &killPassword)
{
    int32_t tagError = kNoTagError;
    // The tag's kill password is the only password sent; there is no bank or word pointer.
    const int32_t code = DestroyCard_G2(&l.ReaderAddress, tag.epc.data(), killPassword.data(), tag.mask.adr,
                                        tag.mask.len, tag.mask.flag, tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kKill, code, tagError);
}

ops::CommandResult lock(LinkState &l, const tagcore::TagSelector &tag, uint8_t target, uint8_t state,
                        const Password &password)
{
    int32_t tagError = kNoTagError;
    const int32_t code =
        SetCardProtect_G2(&l.ReaderAddress, tag.epc.data(), target, state, password.data(), tag.mask.adr, tag.mask.len,
                          tag.mask.flag, tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kSetProtect, code, tagError);
}

ops::CommandResult writeEpc(LinkState &l, const Bytes &epc, const Password &password)
{
    // The EPC is copied into a zeroed buffer of the library's EPC size; bytes past that size are
    // not copied, and unused bytes stay zero.
    std::array<uint8_t, NORVEX_EPC_BUF> buffer{};
    std::copy(epc.begin(), epc.begin() + std::min<size_t>(epc.size(), buffer.size()), buffer.begin());
    int32_t tagError = kNoTagError;
    const int32_t code =
        WriteEPC_G2(&l.ReaderAddress, password.data(), buffer.data(), uint8_t(epc.size()), &tagError, l.PortHandle);
    return resultOf(l, kWriteEpc, code, tagError);
}

ops::CommandResult setReadProtect(LinkState &l, const tagcore::TagSelector &tag, const Password &password)
{
    int32_t tagError = kNoTagError;
    const int32_t code = SetReadProtect_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr,
                                           tag.mask.len, tag.mask.flag, tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kSetReadProtect, code, tagError);
}

ops::CommandResult unnamedReadProtect(LinkState &l, const Password &password, bool set)
{
    int32_t tagError = kNoTagError;
    // Neither call names a tag, so it acts on whichever single tag is in the field. The two calls
    // share a signature, so one call picks between them, and the log name follows the same choice.
    const int32_t code = (set ? &SetMultiReadProtect_G2 : &RemoveReadProtect_G2)(&l.ReaderAddress, password.data(),
                                                                                 &tagError, l.PortHandle);
    return resultOf(l, set ? kSetReadProtect : kResetReadProtect, code, tagError);
}

ProtectCheck checkReadProtect(LinkState &l)
{
    // 0xFF stays in place when the library writes no state. The state is copied into the result
    // whatever the return code.
    uint8_t state = 0xFF;
    int32_t tagError = kNoTagError;
    const int32_t code = CheckReadProtected_G2(&l.ReaderAddress, &state, &tagError, l.PortHandle);
    auto r = resultOf<ProtectCheck>(l, kDetectReadProtect, code, tagError, false);
    r.state = state;
    return r;
}

ops::CommandResult setEas(LinkState &l, const tagcore::TagSelector &tag, const Password &password, bool alarm)
{
    int32_t tagError = kNoTagError;
    // The alarm flag goes to the library as 1 or 0.
    const int32_t code = SetEASAlarm_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr, tag.mask.len,
                                        tag.mask.flag, alarm ? 1 : 0, tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kAlarmSetting, code, tagError);
}

ops::CommandResult checkEas(LinkState &l)
{
    int32_t tagError = kNoTagError;
    // No tag is named; the call only polls the field once.
    const int32_t code = CheckEASAlarm_G2(&l.ReaderAddress, &tagError, l.PortHandle);
    return resultOf(l, kCheckEasAlarm, code, tagError, false);
}

ops::CommandResult lockUserBlock(LinkState &l, const tagcore::TagSelector &tag, const Password &password, uint8_t word)
{
    int32_t tagError = kNoTagError;
    // `word` locks that user word and the one after it, permanently.
    const int32_t code = LockUserBlock_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr, tag.mask.len,
                                          tag.mask.flag, word, tag.epcLength(), &tagError, l.PortHandle);
    return resultOf(l, kLockUserBlock, code, tagError);
}

} // namespace gen2ops
