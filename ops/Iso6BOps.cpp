#include "Iso6BOps.h"

#include "TagCall.h"
#include "Zerbolt_DLL_Head.h"

#include <array>

namespace iso6bops {

const QString kQueryTag = QStringLiteral("Query Tag");
const QString kQueryTagByCondition = QStringLiteral("Query tag");
const QString kRead = QStringLiteral("Read");
const QString kWrite = QStringLiteral("Write");
const QString kLock = QStringLiteral("Lock");
const QString kCheckLock = QStringLiteral("Check Lock");

using ops::freshTagError;

namespace {

template <class R = ops::CommandResult> R resultOf(const LinkState &l, const QString &command)
{
    return ops::resultOf<R>(l, command, false);
}

} // namespace

SingleResult inventory(LinkState &l)
{
    uint8_t id[8] = {};
    l.LastResult = Inventory_6B(&l.ReaderAddress, id, l.PortHandle);
    auto r = resultOf<SingleResult>(l, kQueryTag);
    if (r.ok())
        r.id = iso6b::idText(id);
    return r;
}

ConditionResult inventory(LinkState &l, const iso6b::ConditionQuery &q)
{
    std::vector<uint8_t> ids(iso6b::kIdListBytes, 0);
    int32_t count = 0;
    l.LastResult = inventory2_6B(&l.ReaderAddress, q.condition, q.startAddress, q.mask, q.data.data(), ids.data(),
                                 &count, l.PortHandle);
    auto r = resultOf<ConditionResult>(l, kQueryTagByCondition);
    r.listValid = iso6b::conditionListValid(r.code);
    if (r.listValid)
        r.ids = iso6b::conditionIds(ids.data(), count);
    return r;
}

ReadResult read(LinkState &l, const ReadRequest &r)
{
    iso6b::requireWithinTag(r.start, r.count);
    std::array<uint8_t, iso6b::kDataBufferBytes> data{};
    l.LastResult = ReadCard_6B(&l.ReaderAddress, r.id.data(), r.start, r.count, data.data(), freshTagError(l),
                               l.PortHandle);
    auto result = resultOf<ReadResult>(l, kRead);
    if (result.ok())
        result.data.assign(data.begin(), data.begin() + r.count);
    return result;
}

WriteResult write(LinkState &l, const WriteRequest &r)
{
    const int sent = int(r.data.size());
    iso6b::requireWithinTag(r.start, sent);
    int32_t written = 0;
    l.LastResult = WriteCard_6B(&l.ReaderAddress, r.id.data(), r.start, r.data.data(), uint8_t(sent), &written,
                                freshTagError(l), l.PortHandle);
    auto result = resultOf<WriteResult>(l, kWrite);
    result.written = written;
    result.partial = result.ok() && written < sent;
    if (result.partial)
        result.text = iso6b::partialWriteText(written, sent);
    return result;
}

ops::CommandResult lock(LinkState &l, const ByteRequest &r)
{
    l.LastResult = LockByte_6B(&l.ReaderAddress, r.id.data(), r.address, freshTagError(l), l.PortHandle);
    return resultOf(l, kLock);
}

LockCheck checkLock(LinkState &l, const ByteRequest &r)
{
    uint8_t state = NotSaid;
    l.LastResult = CheckLock_6B(&l.ReaderAddress, r.id.data(), r.address, &state, freshTagError(l), l.PortHandle);
    auto result = resultOf<LockCheck>(l, kCheckLock);
    result.state = state;
    return result;
}

} // namespace iso6bops
