#include "Gen2Ops.h"

#include "CmdLog.h"
#include "HexText.h"
#include "Zerbolt_DLL_Head.h"

namespace gen2ops {

const QString kRead = QStringLiteral("Read");
const QString kWrite = QStringLiteral("Write");
const QString kWriteBlock = QStringLiteral("Write Block");
const QString kErase = QStringLiteral("Erase data");
const QString kKill = QStringLiteral("Kill Tag");

namespace {

// The tag error code starts at -1 for every call, so nothing an earlier call
// left behind is reported for this one.
int32_t *freshTagError(LinkState &l)
{
    l.TagErrorCode = -1;
    return &l.TagErrorCode;
}

template <class R = ops::CommandResult> R resultOf(const LinkState &l, const QString &command)
{
    R r;
    r.code = l.LastResult;
    r.tagError = l.TagErrorCode;
    r.text = cmdlog::lineText(command, r.code, r.tagError);
    return r;
}

} // namespace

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

} // namespace gen2ops
