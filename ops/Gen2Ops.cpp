#include "Gen2Ops.h"

#include "HexText.h"
#include "TagCall.h"
#include "Zerbolt_DLL_Head.h"

#include <algorithm>

namespace gen2ops {

const QString kQueryTag = QStringLiteral("Query Tag");
const QString kRead = QStringLiteral("Read");
const QString kWrite = QStringLiteral("Write");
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

using ops::freshTagError;
using ops::resultOf;

InventoryReply inventory(LinkState &l, const tagcore::Tid &tid, std::vector<uint8_t> &reply)
{
    InventoryReply r;
    l.LastResult = r.code = Inventory_G2(&l.ReaderAddress, tid.adr, tid.len, tid.flag, reply.data(), &r.total,
                                         &r.count, l.PortHandle);
    r.carriesRecords = tagcore::inventoryCarriesRecords(r.code);
    return r;
}

ReadResult read(LinkState &l, const MemoryRequest &r)
{
    std::array<uint8_t, NORVEX_DATA_BUF> data{};
    l.LastResult = ReadCard_G2(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, r.count, r.password.data(),
                               r.tag.mask.adr, r.tag.mask.len, r.tag.mask.flag, data.data(), r.tag.epcLength(),
                               freshTagError(l), l.PortHandle);
    auto result = resultOf<ReadResult>(l, kRead);
    if (result.ok())
        result.data.assign(data.begin(), data.begin() + 2 * r.count);
    return result;
}

ops::CommandResult write(LinkState &l, const MemoryRequest &r, bool block)
{
    const auto call = block ? &WriteBlock_G2 : &WriteCard_G2;
    l.LastResult = call(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, uint8_t(r.data.size()), r.data.data(),
                        r.password.data(), r.tag.mask.adr, r.tag.mask.len, r.tag.mask.flag, 0, r.tag.epcLength(),
                        freshTagError(l), l.PortHandle);
    return resultOf(l, block ? kWriteBlock : kWrite);
}

ops::CommandResult erase(LinkState &l, const MemoryRequest &r)
{
    tagcore::requireErasable(r.bank, r.wordPtr);
    l.LastResult = EraseCard_G2(&l.ReaderAddress, r.tag.epc.data(), r.bank, r.wordPtr, r.count, r.password.data(),
                                r.tag.mask.adr, r.tag.mask.len, r.tag.mask.flag, r.tag.epcLength(), freshTagError(l),
                                l.PortHandle);
    return resultOf(l, kErase);
}

PcWrite withPcWord(const Bytes &data)
{
    PcWrite w;
    w.pc = tagcore::pcText(int(data.size() / 2));
    uint8_t word[2];
    hextext::getCharStr(w.pc, word);
    w.data.assign(word, word + 2);
    w.data.insert(w.data.end(), data.begin(), data.end());
    return w;
}

ops::CommandResult kill(LinkState &l, const tagcore::TagSelector &tag, const Password &killPassword)
{
    l.LastResult = DestroyCard_G2(&l.ReaderAddress, tag.epc.data(), killPassword.data(), tag.mask.adr, tag.mask.len,
                                  tag.mask.flag, tag.epcLength(), freshTagError(l), l.PortHandle);
    return resultOf(l, kKill);
}

ops::CommandResult lock(LinkState &l, const tagcore::TagSelector &tag, uint8_t target, uint8_t state,
                        const Password &password)
{
    l.LastResult = SetCardProtect_G2(&l.ReaderAddress, tag.epc.data(), target, state, password.data(), tag.mask.adr,
                                     tag.mask.len, tag.mask.flag, tag.epcLength(), freshTagError(l), l.PortHandle);
    return resultOf(l, kSetProtect);
}

ops::CommandResult writeEpc(LinkState &l, const Bytes &epc, const Password &password)
{
    std::array<uint8_t, NORVEX_EPC_BUF> buffer{};
    std::copy(epc.begin(), epc.begin() + std::min<size_t>(epc.size(), buffer.size()), buffer.begin());
    l.LastResult = WriteEPC_G2(&l.ReaderAddress, password.data(), buffer.data(), uint8_t(epc.size()),
                               freshTagError(l), l.PortHandle);
    return resultOf(l, kWriteEpc);
}

ops::CommandResult setReadProtect(LinkState &l, const tagcore::TagSelector &tag, const Password &password)
{
    l.LastResult = SetReadProtect_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr, tag.mask.len,
                                     tag.mask.flag, tag.epcLength(), freshTagError(l), l.PortHandle);
    return resultOf(l, kSetReadProtect);
}

ops::CommandResult unnamedReadProtect(LinkState &l, const Password &password, bool set)
{
    l.LastResult = (set ? &SetMultiReadProtect_G2 : &RemoveReadProtect_G2)(&l.ReaderAddress, password.data(),
                                                                           freshTagError(l), l.PortHandle);
    return resultOf(l, set ? kSetReadProtect : kResetReadProtect);
}

ProtectCheck checkReadProtect(LinkState &l)
{
    uint8_t state = 0xFF;
    l.LastResult = CheckReadProtected_G2(&l.ReaderAddress, &state, freshTagError(l), l.PortHandle);
    auto r = resultOf<ProtectCheck>(l, kDetectReadProtect, false);
    r.state = state;
    return r;
}

ops::CommandResult setEas(LinkState &l, const tagcore::TagSelector &tag, const Password &password, bool alarm)
{
    l.LastResult = SetEASAlarm_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr, tag.mask.len,
                                  tag.mask.flag, alarm ? 1 : 0, tag.epcLength(), freshTagError(l), l.PortHandle);
    return resultOf(l, kAlarmSetting);
}

ops::CommandResult checkEas(LinkState &l)
{
    l.LastResult = CheckEASAlarm_G2(&l.ReaderAddress, freshTagError(l), l.PortHandle);
    return resultOf(l, kCheckEasAlarm, false);
}

ops::CommandResult lockUserBlock(LinkState &l, const tagcore::TagSelector &tag, const Password &password,
                                 uint8_t word)
{
    l.LastResult = LockUserBlock_G2(&l.ReaderAddress, tag.epc.data(), password.data(), tag.mask.adr, tag.mask.len,
                                    tag.mask.flag, word, tag.epcLength(), freshTagError(l), l.PortHandle);
    return resultOf(l, kLockUserBlock);
}

} // namespace gen2ops
