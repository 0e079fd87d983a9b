// 6b inventory|read|write|lock|check-lock: the 18000-6B operations, through the
// operations the page runs too (ops/Iso6BOps.h).
#include "Commands.h"
#include "TagOptions.h"

#include "ops/Iso6BOps.h"

namespace cli {

namespace {

const std::vector<std::string> kConditions = {"eq", "ne", "gt", "lt"};

// condition decides the mode: when it is absent the command runs a plain single-tag inventory, and
// at, data and mask are then usage errors.
struct QueryOptions {
    Value condition, at, data, mask;
};

// Rows are numbered from 1 in the order the IDs arrive, so an empty list prints no rows but keeps
// the no/id columns.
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
    // Query options given without --condition are rejected instead of being silently ignored.
    if (!o.condition.given()) {
        for (const Value *v : {&o.at, &o.data, &o.mask})
            if (v->given())
                throw UsageError(v->name() + " belongs to a query by --condition");
        const auto r = iso6bops::inventory(run.link());
        // No tag in the field is an answer too: an empty list.
        if (uint8_t(r.code) != 0xFB)
            checked(r);
        // An answer that is not ok, such as the no-tag code let through above, becomes an empty
        // list instead of an error.
        printIds(run, r.ok() ? std::vector<QString>{r.id} : std::vector<QString>{});
        return;
    }
    // iso6b::Condition is built from what choice returns for kConditions, so changing the order of
    // the names there can change which condition is sent.
    const auto condition = iso6b::Condition(choice(o.condition, kConditions));
    // The message picks the option's name by comparing the pointer with &o.at, because the loop
    // only holds the Value.
    for (const Value *v : {&o.at, &o.data})
        if (!v->given())
            throw UsageError("a query by --condition needs " + std::string(v == &o.at ? "--at" : "--data"));
    iso6b::ConditionQuery q;
    q.condition = condition;
    // The help text for this --at says decimal 0 to 223, unlike the hexadecimal addresses of the
    // other 6b commands, so it uses queryStartAddress and not dataAddress.
    q.startAddress = rule(o.at, [&] { return iso6b::queryStartAddress(qtext(o.at)); });
    // The window's text for this says 8 digits, though it takes 16.
    if (o.data.text.size() > 16)
        throw UsageError(o.data.name() + ": at most 16 hexadecimal digits (8 bytes), got "
                         + std::to_string(o.data.text.size()));
    rule(o.data, [&] { iso6b::conditionPattern(qtext(o.data), q); });
    // Without --mask, q.mask keeps whatever default ConditionQuery has.
    if (o.mask.given())
        q.mask = rule(o.mask, [&] { return iso6b::conditionMask(qtext(o.mask)); });
    const auto r = iso6bops::inventory(run.link(), q);
    // checked is only consulted when listValid is false, so a result that carries a list is
    // printed whatever its code says.
    if (!r.listValid)
        checked(r);
    printIds(run, r.ids);
}

// Read, write, lock and check-lock each use a part of these fields: length only in read, data only
// in write, yes only in lock.
struct MemoryOptions {
    Value id, at, length, data;
    bool yes = false;
};

iso6b::Id idOf(const Value &v)
{
    return rule(v, [&] { return iso6b::tagId(qtext(v)); });
}

// The address is printed as two hexadecimal digits, so 10 appears as "0A".
Json memoryRecord(const iso6b::Id &id, uint8_t at)
{
    Json r;
    r["id"] = hexText(id);
    r["at"] = str(IntToHex(at, 2));
    return r;
}

void runRead(Run &run, const MemoryOptions &o)
{
    iso6bops::ReadRequest q;
    q.id = idOf(o.id);
    q.start = rule(o.at, [&] { return iso6b::dataAddress(qtext(o.at)); });
    // The length is checked against the tag's end inside the --length rule, so a range error is
    // reported against --length; q.start must already be set at that point, which is why it is
    // parsed on the line before.
    q.count = rule(o.length, [&] {
        const uint8_t n = iso6b::readLength(qtext(o.length));
        iso6b::requireWithinTag(q.start, n);
        return n;
    });
    const auto result = checked(iso6bops::read(run.link(), q));
    Json r = memoryRecord(q.id, q.start);
    r["length"] = q.count;
    r["data"] = hexText(result.data);
    run.print(r);
}

void runWrite(Run &run, const MemoryOptions &o)
{
    iso6bops::WriteRequest q;
    q.id = idOf(o.id);
    q.start = rule(o.at, [&] { return iso6b::dataAddress(qtext(o.at)); });
    // As in runRead, the data's size is checked together with q.start, and the error is reported
    // against --data.
    q.data = rule(o.data, [&] {
        iso6b::Bytes data = iso6b::writeData(qtext(o.data));
        iso6b::requireWithinTag(q.start, int(data.size()));
        return data;
    });
    const auto result = checked(iso6bops::write(run.link(), q));
    // A partial write has already passed checked, but it still fails here with the result's own
    // text, so no record is printed.
    if (result.partial)
        throw Failure(str(result.text.trimmed()));
    Json r = memoryRecord(q.id, q.start);
    r["data"] = hexText(q.data);
    r["written"] = result.written;
    run.print(r);
}

// The tag and byte of a lock or lock check.
iso6bops::ByteRequest byteOf(const MemoryOptions &o)
{
    iso6bops::ByteRequest q;
    q.id = idOf(o.id);
    q.address = rule(o.at, [&] { return iso6b::byteAddress(qtext(o.at)); });
    return q;
}

void runLock(Run &run, const MemoryOptions &o)
{
    const iso6bops::ByteRequest q = byteOf(o);
    // Confirmation happens before anything is sent to the tag; if it is refused, the link is never
    // used.
    confirmPermanent("Locking byte " + str(IntToHex(q.address, 2)) + " of tag " + hexText(q.id), o.yes);
    checked(iso6bops::lock(run.link(), q));
    Json r = memoryRecord(q.id, q.address);
    r["locked"] = true;
    run.print(r);
}

void runCheckLock(Run &run, const MemoryOptions &o)
{
    const iso6bops::ByteRequest q = byteOf(o);
    const auto result = checked(iso6bops::checkLock(run.link(), q));
    Json r = memoryRecord(q.id, q.address);
    // Only the two known states map to true or false; any other state gives null in "locked",
    // while "state" keeps the raw value.
    r["locked"] = result.state == iso6bops::Unlocked ? Json(false)
        : result.state == iso6bops::Locked           ? Json(true)
                                                     : Json();
    r["state"] = result.state;
    run.print(r);
}

// Every memory command needs --id, so it is marked required here once for all four.
void addId(CLI::App *cmd, MemoryOptions &o)
{
    addValue(cmd, "--id", o.id, "The tag's ID, 16 hexadecimal digits, as 6b inventory lists it", "HEX")->required();
}

} // namespace

// Each subcommand gets its own options object, held by shared_ptr inside its callback, so the
// objects outlive this function and a --at of one command never fills another's.
void addIso6BCommands(Registry &r)
{
    CLI::App *group = r.group(r.app(), "6b", "18000-6B tags: inventory, read, write, byte lock");

    auto query = std::make_shared<QueryOptions>();
    CLI::App *cmd = r.reader(*group, "inventory",
                             "One inventory: the single tag that answers, or with --condition every tag whose bytes "
                             "from --at compare so with --data",
                             [query](Run &run) { runQuery(run, *query); });
    addValue(cmd, "--condition", query->condition, "eq, ne, gt or lt: query by condition", "COND");
    // This help text says the address is decimal, unlike every other --at in this group.
    addValue(cmd, "--at", query->at,
             "First byte compared, in decimal 0 to 223 (unlike the hexadecimal --at of the other 6b commands)", "ADDR");
    addValue(cmd, "--data", query->data,
             "The bytes compared, up to 16 hexadecimal digits; whole bytes typed are compared unless --mask says",
             "HEX");
    // Bit 7 of the mask stands for the first of the 8 data bytes.
    addValue(cmd, "--mask", query->mask, "Which of the 8 data bytes are compared, hexadecimal: bit 7 is the first",
             "BITS");

    auto read = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "read", "Read bytes of a 6B tag", [read](Run &run) { runRead(run, *read); });
    addId(cmd, *read);
    addValue(cmd, "--at", read->at, "First byte, hexadecimal 00 to DF", "HEX")->required();
    addValue(cmd, "--length", read->length, "Bytes to read, decimal 1 to 32, not past byte DF", "N")->required();

    auto write = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "write", "Write bytes to a 6B tag", [write](Run &run) { runWrite(run, *write); });
    addId(cmd, *write);
    addValue(cmd, "--at", write->at, "First byte, hexadecimal 00 to DF", "HEX")->required();
    addValue(cmd, "--data", write->data, "The bytes, 2 hexadecimal digits each, 1 to 32 bytes, not past byte DF", "HEX")
        ->required();

    auto lock = std::make_shared<MemoryOptions>();
    cmd =
        r.reader(*group, "lock", "Lock a byte of a 6B tag for good (--yes)", [lock](Run &run) { runLock(run, *lock); });
    addId(cmd, *lock);
    addValue(cmd, "--at", lock->at, "The byte, hexadecimal 00 to DF", "HEX")->required();
    addYesOption(cmd, lock->yes);

    auto checkLock = std::make_shared<MemoryOptions>();
    cmd = r.reader(*group, "check-lock", "Whether a byte of a 6B tag is locked",
                   [checkLock](Run &run) { runCheckLock(run, *checkLock); });
    addId(cmd, *checkLock);
    addValue(cmd, "--at", checkLock->at, "The byte, hexadecimal 00 to DF", "HEX")->required();
}

} // namespace cli
