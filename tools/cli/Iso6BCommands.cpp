// 6b inventory|read|write|lock|check-lock: the 18000-6B operations, with the
// page's rules (tags/Iso6BCore.h).
#include "Commands.h"
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/Iso6BCore.h"

namespace cli {

namespace {

const std::vector<std::string> kConditions = {"eq", "ne", "gt", "lt"};

struct QueryOptions {
    Value condition, at, data, mask;
};

void printIds(Run &run, const std::vector<QString> &ids)
{
    std::vector<Json> rows;
    for (const QString &id : ids) {
        Json r;
        r["no"] = rows.size() + 1;
        r["id"] = str(id);
        rows.push_back(r);
    }
    run.print(rows, {"no", "id"});
}

void runQuery(Run &run, const QueryOptions &o)
{
    if (!o.condition.given()) {
        for (const Value *v : {&o.at, &o.data, &o.mask})
            if (v->given())
                throw UsageError(v->name() + " belongs to a query by --condition");
        LinkState &l = run.link();
        uint8_t id[8] = {};
        l.LastResult = Inventory_6B(&l.ReaderAddress, id, l.PortHandle);
        // No tag in the field is an answer too: an empty list.
        if (uint8_t(l.LastResult) != 0xFB)
            check("Query Tag", l.LastResult);
        printIds(run, uint8_t(l.LastResult) == 0 ? std::vector<QString>{iso6b::idText(id)} : std::vector<QString>{});
        return;
    }
    const auto condition = iso6b::Condition(choice(o.condition, kConditions));
    for (const Value *v : {&o.at, &o.data})
        if (!v->given())
            throw UsageError("a query by --condition needs " + std::string(v == &o.at ? "--at" : "--data"));
    iso6b::ConditionQuery q;
    q.condition = condition;
    q.startAddress = rule(o.at, [&] { return iso6b::queryStartAddress(qtext(o.at)); });
    rule(o.data, [&] { iso6b::conditionPattern(qtext(o.data), q); });
    if (o.mask.given())
        q.mask = rule(o.mask, [&] { return iso6b::conditionMask(qtext(o.mask)); });
    LinkState &l = run.link();
    std::vector<uint8_t> ids(iso6b::kIdListBytes, 0);
    int32_t count = 0;
    l.LastResult = inventory2_6B(&l.ReaderAddress, q.condition, q.startAddress, q.mask, q.data.data(), ids.data(),
                                 &count, l.PortHandle);
    if (!iso6b::conditionListValid(l.LastResult))
        check("Query tag", l.LastResult);
    printIds(run, iso6b::conditionIds(ids.data(), count));
}

struct MemoryOptions {
    Value id, at, length, data;
    bool yes = false;
};

iso6b::Id idOf(const Value &v) { return rule(v, [&] { return iso6b::tagId(qtext(v)); }); }

Json memoryRecord(const iso6b::Id &id, uint8_t at)
{
    Json r;
    r["id"] = hexText(id);
    r["at"] = str(IntToHex(at, 2));
    return r;
}

void runRead(Run &run, const MemoryOptions &o)
{
    const iso6b::Id id = idOf(o.id);
    const uint8_t at = rule(o.at, [&] { return iso6b::dataAddress(qtext(o.at)); });
    const uint8_t length = rule(o.length, [&] { return iso6b::readLength(qtext(o.length)); });
    LinkState &l = run.link();
    uint8_t data[iso6b::kDataBufferBytes] = {};
    l.TagErrorCode = -1;
    l.LastResult = ReadCard_6B(&l.ReaderAddress, id.data(), at, length, data, &l.TagErrorCode, l.PortHandle);
    check("Read", l.LastResult);
    Json r = memoryRecord(id, at);
    r["length"] = length;
    r["data"] = hexText(data, length);
    run.print(r);
}

void runWrite(Run &run, const MemoryOptions &o)
{
    const iso6b::Id id = idOf(o.id);
    const uint8_t at = rule(o.at, [&] { return iso6b::dataAddress(qtext(o.at)); });
    const iso6b::Bytes data = rule(o.data, [&] { return iso6b::writeData(qtext(o.data)); });
    LinkState &l = run.link();
    int32_t written = 0; // a library that says nothing has written nothing
    l.TagErrorCode = -1;
    l.LastResult = WriteCard_6B(&l.ReaderAddress, id.data(), at, data.data(), uint8_t(data.size()), &written,
                                &l.TagErrorCode, l.PortHandle);
    check("Write", l.LastResult);
    if (written < int32_t(data.size()))
        throw Failure(str(iso6b::partialWriteText(written, int(data.size())).trimmed()));
    Json r = memoryRecord(id, at);
    r["data"] = hexText(data);
    r["written"] = written;
    run.print(r);
}

// The byte of a lock or lock check.
uint8_t byteOf(const Value &v) { return rule(v, [&] { return iso6b::byteAddress(qtext(v)); }); }

void runLock(Run &run, const MemoryOptions &o)
{
    const iso6b::Id id = idOf(o.id);
    const uint8_t at = byteOf(o.at);
    confirmPermanent("Locking byte " + str(IntToHex(at, 2)) + " of tag " + hexText(id), o.yes);
    LinkState &l = run.link();
    l.TagErrorCode = -1;
    l.LastResult = LockByte_6B(&l.ReaderAddress, id.data(), at, &l.TagErrorCode, l.PortHandle);
    check("Lock", l.LastResult);
    Json r = memoryRecord(id, at);
    r["locked"] = true;
    run.print(r);
}

void runCheckLock(Run &run, const MemoryOptions &o)
{
    const iso6b::Id id = idOf(o.id);
    const uint8_t at = byteOf(o.at);
    LinkState &l = run.link();
    uint8_t state = 0xFF;
    l.TagErrorCode = -1;
    l.LastResult = CheckLock_6B(&l.ReaderAddress, id.data(), at, &state, &l.TagErrorCode, l.PortHandle);
    check("Check Lock", l.LastResult);
    Json r = memoryRecord(id, at);
    r["locked"] = state == 0 ? Json(false) : state == 1 ? Json(true) : Json();
    r["state"] = state;
    run.print(r);
}

void addId(CLI::App *cmd, MemoryOptions &o)
{
    addValue(cmd, "--id", o.id, "The tag's ID, 16 hexadecimal digits, as 6b inventory lists it", "HEX")->required();
}

} // namespace

void addIso6BCommands(Registry &r)
{
    CLI::App *group = r.group(r.app(), "6b", "18000-6B tags: inventory, read, write, byte lock");

    auto query = std::make_shared<QueryOptions>();
    CLI::App *cmd = r.reader(*group, "inventory",
                             "One inventory: the single tag that answers, or with --condition every tag whose bytes "
                             "from --at compare so with --data",
                             [query](Run &run) { runQuery(run, *query); });
    addValue(cmd, "--condition", query->condition, "eq, ne, gt or lt: query by condition", "COND");
    addValue(cmd, "--at", query->at, "First byte compared, in decimal 0 to 223 (unlike the hexadecimal --at of the other 6b commands)", "ADDR");
    addValue(cmd, "--data", query->data,
             "The bytes compared, up to 16 hexadecimal digits; whole bytes typed are compared unless --mask says",
             "HEX");
    addValue(cmd, "--mask", query->mask, "Which of the 8 data bytes are compared, hexadecimal: bit 7 is the first",
             "BITS");

    auto read = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "read", "Read bytes of a 6B tag", [read](Run &run) { runRead(run, *read); });
    addId(cmd, *read);
    addValue(cmd, "--at", read->at, "First byte, hexadecimal 00 to FF", "HEX")->required();
    addValue(cmd, "--length", read->length, "Bytes to read, decimal 1 to 255", "N")->required();

    auto write = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "write", "Write bytes to a 6B tag", [write](Run &run) { runWrite(run, *write); });
    addId(cmd, *write);
    addValue(cmd, "--at", write->at, "First byte, hexadecimal 00 to FF", "HEX")->required();
    addValue(cmd, "--data", write->data, "The bytes, 2 hexadecimal digits each, 1 to 255 bytes", "HEX")->required();

    auto lock = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "lock", "Lock a byte of a 6B tag for good (--yes)", [lock](Run &run) { runLock(run, *lock); });
    addId(cmd, *lock);
    addValue(cmd, "--at", lock->at, "The byte, hexadecimal 00 to FF", "HEX")->required();
    addYesOption(cmd, lock->yes);

    auto checkLock = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "check-lock", "Whether a byte of a 6B tag is locked",
                   [checkLock](Run &run) { runCheckLock(run, *checkLock); });
    addId(cmd, *checkLock);
    addValue(cmd, "--at", checkLock->at, "The byte, hexadecimal 00 to FF", "HEX")->required();
}

} // namespace cli
