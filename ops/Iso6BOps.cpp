/*
 * Runs each 18000-6B operation as one library call on the link's reader address and port handle.
 * The returned code is wrapped into a result by ops::resultOf, which also records it in the link
 * state. Output buffers are sized and zeroed before the call, and their contents are copied into
 * the result only when the call succeeded, or, for the condition query, when its code says the
 * list holds. Read and write check the tag's bounds first, so a refused request sends nothing.
 */
#include "Iso6BOps.h"

#include "TagCall.h"
#include "Zerbolt_DLL_Head.h"

#include <array>

namespace iso6bops {

const QString kQueryTagByCondition = QStringLiteral("Query tag");
const QString kLock = QStringLiteral("Lock");
const QString kCheckLock = QStringLiteral("Check Lock");

using ops::kNoTagError;

namespace {

// The 6B log never shows the tag error code; the link keeps it.
template <class R = ops::CommandResult>
R resultOf(LinkState &l, const QString &command, int32_t code, std::optional<int32_t> tagError = std::nullopt)
{
    return ops::resultOf<R>(l, command, code, tagError, false);
}

} // namespace

SingleResult inventory(LinkState &l)
{
    uint8_t id[8] = {};
    const int32_t code = Inventory_6B(&l.ReaderAddress, id, l.PortHandle);
    // The ID is filled only on success, so a failed query leaves `id` empty rather than showing
    // the zeroed buffer.
    auto r = resultOf<SingleResult>(l, kQueryTag, code);
    if (r.ok())
        r.id = iso6b::idText(id);
    return r;
}

ConditionResult inventory(LinkState &l, const iso6b::ConditionQuery &q)
{
    std::vector<uint8_t> ids(iso6b::kIdListBytes, 0);
    int32_t count = 0;
    const int32_t code = inventory2_6B(&l.ReaderAddress, q.condition, q.startAddress, q.mask, q.data.data(), ids.data(),
                                       &count, l.PortHandle);
    auto r = resultOf<ConditionResult>(l, kQueryTagByCondition, code);
    // The list counts as valid on its own codes, not on ok(), so an answer can carry IDs even when
    // ok() is false.
    r.listValid = iso6b::conditionListValid(r.code);
    if (r.listValid)
        r.ids = iso6b::conditionIds(ids.data(), count);
    return r;
}

ReadResult read(LinkState &l, const ReadRequest &r)
{
    // Checked before anything is sent; a refusal throws out of read with the link untouched.
    iso6b::requireWithinTag(r.start, r.count);
    std::array<uint8_t, iso6b::kDataBufferBytes> data{};
    // Starts at kNoTagError, so a library that does not fill it reports no tag error.
    int32_t tagError = kNoTagError;
    const int32_t code =
        ReadCard_6B(&l.ReaderAddress, r.id.data(), r.start, r.count, data.data(), &tagError, l.PortHandle);
    auto result = resultOf<ReadResult>(l, kRead, code, tagError);
    if (result.ok())
        result.data.assign(data.begin(), data.begin() + r.count);
    return result;
}

WriteResult write(LinkState &l, const WriteRequest &r)
{
    const int sent = int(r.data.size());
    iso6b::requireWithinTag(r.start, sent);
    int32_t written = 0;
    int32_t tagError = kNoTagError;
    // writeData caps the data at 32 bytes, so `sent` fits the uint8_t length.
    const int32_t code = WriteCard_6B(&l.ReaderAddress, r.id.data(), r.start, r.data.data(), uint8_t(sent), &written,
                                      &tagError, l.PortHandle);
    auto result = resultOf<WriteResult>(l, kWrite, code, tagError);
    // Set even on failure. It stays 0 when the library does not fill it, and a successful call
    // with 0 written then counts as partial.
    result.written = written;
    result.partial = result.ok() && written < sent;
    if (result.partial)
        result.text = iso6b::partialWriteText(written, sent);
    return result;
}

ops::CommandResult lock(LinkState &l, const ByteRequest &r)
{
    int32_t tagError = kNoTagError;
    const int32_t code = LockByte_6B(&l.ReaderAddress, r.id.data(), r.address, &tagError, l.PortHandle);
    return resultOf(l, kLock, code, tagError);
}

LockCheck checkLock(LinkState &l, const ByteRequest &r)
{
    uint8_t state = NotSaid;
    int32_t tagError = kNoTagError;
    const int32_t code = CheckLock_6B(&l.ReaderAddress, r.id.data(), r.address, &state, &tagError, l.PortHandle);
    auto result = resultOf<LockCheck>(l, kCheckLock, code, tagError);
    // Copied whatever the code, so after a failure it usually still reads NotSaid.
    result.state = state;
    return result;
}

} // namespace iso6bops
