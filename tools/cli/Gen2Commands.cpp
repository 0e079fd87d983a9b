// The Gen-2 tag operations: read, write, write-block, erase, lock, kill,
// write-epc, protect set|set-multi|remove|check, eas set|clear|watch,
// user-lock, and inventory (InventoryCommand.cpp). Tags are named by --epc and
// --mask as the page's tag selector names them, and every input obeys the
// page's rules (tags/TagCore.h).
#include "Commands.h"
#include "TagOptions.h"

#include "ops/CmdLog.h"
#include "ops/Gen2Ops.h"
#include "ops/HexText.h"

#include <thread>

namespace cli {

namespace {

using tagcore::TagSelector;

// --- Memory ----------------------------------------------------------------------

struct MemoryOptions {
    // Options shared by read, write, write-block and erase; each command gets its own instance.
    TagOptions tag;
    PasswordOption password;
    Value bank, word, count, data;
    bool pc = false;
};

// Bank and word pointer are set only when given; otherwise the MemoryRequest's own values stand.
// rule ties a tagcore check's error to the option.
gen2ops::MemoryRequest memoryOf(const MemoryOptions &o)
{
    gen2ops::MemoryRequest m;
    m.tag = tagSelector(o.tag);
    m.password = accessPassword(o.password);
    if (o.bank.given())
        m.bank = uint8_t(choice(o.bank, kBankNames));
    if (o.word.given())
        m.wordPtr = rule(o.word, [&] { return tagcore::wordPointer(qtext(o.word)); });
    return m;
}

// The common fields of memory results; the word pointer is shown in hexadecimal, as --word takes
// it.
Json memoryRecord(const gen2ops::MemoryRequest &m)
{
    Json r;
    r["epc"] = hexText(m.tag.epc);
    r["bank"] = kBankNames[m.bank];
    r["word"] = str(IntToHex(m.wordPtr, 2));
    return r;
}

void addMemoryOptions(CLI::App *cmd, MemoryOptions &o)
{
    addTagOptions(cmd, o.tag);
    addPassword(cmd, o.password, "--password", "Access password, 8 hexadecimal digits", false);
    addValue(cmd, "--bank", o.bank, "Memory bank: reserved (the passwords), epc, tid or user", "BANK")
        ->default_str("epc");
    addValue(cmd, "--word", o.word, "First word, hexadecimal 00 to FF", "HEX")->default_str("00");
}

// The decimal rule of every count, then the layer's range.
uint8_t countOf(const Value &v)
{
    // With no --count, 4 words, the same value the help shows.
    if (!v.given())
        return 4;
    // A decimal number within 0 to kMaxWordCount first, then the layer's wordCount rule on that
    // number's decimal text.
    const int n = number(v, 0, tagcore::kMaxWordCount);
    return rule(v, [&] { return tagcore::wordCount(QString::number(n)); });
}

void runRead(Run &run, const MemoryOptions &o)
{
    gen2ops::MemoryRequest m = memoryOf(o);
    m.count = countOf(o.count);
    const auto result = gen2ops::read(run.link(), m);
    // A tag's error in the words the window's read shows it in.
    if (!result.ok() && result.tagError != -1)
        throw Failure(str(cmdlog::readTagErrorText(result.tagError).trimmed()));
    checked(result);
    Json r = memoryRecord(m);
    r["count"] = m.count;
    r["data"] = hexText(result.data);
    run.print(r);
}

void runWrite(Run &run, const MemoryOptions &o, bool block)
{
    gen2ops::MemoryRequest m = memoryOf(o);
    // Compared after memoryOf, so the bank used when --bank is absent is the one tested.
    if (o.pc && m.bank != tagcore::EpcBank)
        throw UsageError("--pc: the PC word is written to the EPC bank only");
    // withPcWord sets the pointer itself, so an explicit --word would be overridden.
    if (o.pc && o.word.given())
        throw UsageError("--word: with --pc the write starts at word 1, with the PC word");
    // With --pc the data may hold fewer digits, since the PC word is added before it.
    m.data = rule(o.data, [&] {
        return tagcore::words(qtext(o.data), o.pc ? tagcore::kMaxPcDigits : tagcore::kMaxWriteDigits);
    });
    // Built from the data as given, before withPcWord replaces m.data, so "data" shows the
    // caller's words while "word" and "pc" are updated below.
    Json r = memoryRecord(m);
    r["data"] = hexText(m.data);
    if (o.pc) {
        // The PC word says the length of what is written, as the page computes it.
        auto p = gen2ops::withPcWord(m.data);
        m.wordPtr = p.wordPtr;
        m.data = std::move(p.data);
        r["word"] = str(IntToHex(m.wordPtr, 2));
        r["pc"] = str(p.pc);
    }
    checked(gen2ops::write(run.link(), m, block));
    run.print(r);
}

void runErase(Run &run, const MemoryOptions &o)
{
    gen2ops::MemoryRequest m = memoryOf(o);
    m.count = countOf(o.count);
    // The bank and word pair must be erasable; a refusal is reported against --word.
    rule(o.word, [&] { tagcore::requireErasable(m.bank, m.wordPtr); });
    checked(gen2ops::erase(run.link(), m));
    Json r = memoryRecord(m);
    r["count"] = m.count;
    run.print(r);
}

// --- Lock, kill, Write EPC ----------------------------------------------------------

// Option names of the lock codes, in code order.
const std::vector<std::string> kLockTargets = {"kill-password", "access-password", "epc", "tid", "user"};

struct LockOptions {
    TagOptions tag;
    PasswordOption password;
    Value target, state;
    bool yes = false;
};

void runLock(Run &run, const LockOptions &o)
{
    const int target = choice(o.target, kLockTargets);
    const int state = choice(o.state, kLockStates);
    const bool permanent = tagcore::isPermanent(uint8_t(state));
    const TagSelector tag = tagSelector(o.tag);
    const auto password = accessPassword(o.password);
    // The prompt names target, tag and state before anything is sent.
    if (permanent)
        confirmPermanent("Setting " + kLockTargets[size_t(target)] + " of tag " + hexText(tag.epc) + " to "
                             + kLockStates[size_t(state)],
                         o.yes);
    checked(gen2ops::lock(run.link(), tag, uint8_t(target), uint8_t(state), password));
    Json r;
    r["epc"] = hexText(tag.epc);
    r["target"] = kLockTargets[size_t(target)];
    r["state"] = kLockStates[size_t(state)];
    run.print(r);
}

struct KillOptions {
    TagOptions tag;
    PasswordOption password;
    bool yes = false;
};

void runKill(Run &run, const KillOptions &o)
{
    const TagSelector tag = tagSelector(o.tag);
    const auto password = passwordOf(o.password, tagcore::kKillPasswordShort);
    // Always confirmed, because a kill cannot be undone.
    confirmPermanent("Killing tag " + hexText(tag.epc), o.yes);
    checked(gen2ops::kill(run.link(), tag, password));
    Json r;
    r["epc"] = hexText(tag.epc);
    r["killed"] = true;
    run.print(r);
}

struct WriteEpcOptions {
    Value epc;
    PasswordOption password;
};

// No tag selector: the layer writes to whatever single tag answers.
void runWriteEpc(Run &run, const WriteEpcOptions &o)
{
    const auto password = accessPassword(o.password);
    const tagcore::Bytes epc = rule(o.epc, [&] { return tagcore::newEpc(qtext(o.epc)); });
    checked(gen2ops::writeEpc(run.link(), epc, password));
    Json r;
    r["epc"] = hexText(epc);
    run.print(r);
}

// --- Read protection, EAS, user-block lock ---------------------------------------------

struct SelectedOptions {
    TagOptions tag;
    PasswordOption password;
};

// The record of a named tag's EPC, extended by each command with its own result field.
Json epcRecord(const TagSelector &tag)
{
    Json r;
    r["epc"] = hexText(tag.epc);
    return r;
}

void runProtectSet(Run &run, const SelectedOptions &o)
{
    const TagSelector tag = tagSelector(o.tag);
    const auto password = accessPassword(o.password);
    checked(gen2ops::setReadProtect(run.link(), tag, password));
    Json r = epcRecord(tag);
    r["protected"] = true;
    run.print(r);
}

// Read protection set on or removed from the one tag in the field.
void runProtectUnnamed(Run &run, const PasswordOption &passwordOption, bool set)
{
    const auto password = accessPassword(passwordOption);
    checked(gen2ops::unnamedReadProtect(run.link(), password, set));
    Json r;
    r["protected"] = set;
    run.print(r);
}

void runProtectCheck(Run &run)
{
    // State 0 prints protected false and 1 prints true; any other state prints null, with the raw
    // state beside it.
    const uint8_t state = checked(gen2ops::checkReadProtect(run.link())).state;
    Json r;
    r["protected"] = state == 0 ? Json(false) : state == 1 ? Json(true) : Json();
    r["state"] = state;
    run.print(r);
}

void runEasSet(Run &run, const SelectedOptions &o, bool alarm)
{
    const TagSelector tag = tagSelector(o.tag);
    const auto password = accessPassword(o.password);
    checked(gen2ops::setEas(run.link(), tag, password, alarm));
    Json r = epcRecord(tag);
    r["eas"] = alarm;
    run.print(r);
}

struct WatchOptions {
    RepeatOptions repeat;
    Value interval;
};

// Results that say the link failed, or that the reader cannot do the
// command (not in answer mode, a command or parameter it refuses): no
// answer about the field, so a watch cannot go on.
bool linkFailure(int32_t result)
{
    // Only the low byte of the result is compared, so the same code with different upper bits
    // counts alike.
    const uint8_t code = uint8_t(result);
    return (code >= 0x30 && code <= 0x38) || code == 0xEE || code == 0xFD || code == 0xFE || code == 0xFF;
}

void runEasWatch(Run &run, const WatchOptions &o)
{
    // The default interval is 200 ms; 0 polls back to back.
    const int intervalMs = o.interval.given() ? number(o.interval, 0, 60000) : 200;
    const Limits limits = limitsOf(o.repeat);
    LinkState &l = run.link();
    Repeat repeat(run, limits);
    RecordStream changes(run.out, run.format(), {{"seconds", 9}, {"alarm", 6}, {"result", 0}});
    // Starts empty, so the first poll always prints a line, alarm or not.
    std::optional<bool> shown;
    long alarms = 0;
    const auto interval = std::chrono::milliseconds(intervalMs);
    auto due = std::chrono::steady_clock::now();
    while (repeat.next()) {
        const auto poll = gen2ops::checkEas(l);
        // repeat.end() comes first so the status display is closed before checked handles the
        // failed result.
        if (linkFailure(poll.code)) {
            repeat.end();
            checked(poll);
        }
        // Any result that is not ok and not a link failure counts as no alarm.
        const bool alarm = poll.ok();
        // Counts polls that saw an alarm, not alarm changes.
        alarms += alarm;
        if (shown != alarm) {
            shown = alarm;
            Json r;
            r["seconds"] = roundedSeconds(repeat.seconds());
            r["alarm"] = alarm;
            r["result"] = str(poll.text.trimmed());
            repeat.clear();
            changes.add(r);
        }
        repeat.status([&] {
            return "elapsed " + std::to_string(long(repeat.seconds())) + " s, " + counted(repeat.rounds(), "poll")
                + ", " + std::to_string(alarms) + " with an alarm";
        });
        // The next poll on its own beat; Ctrl-C ends the wait.
        due += interval;
        // Sleeps at most 20 ms at a time, so an interrupt ends the wait within about 20 ms.
        while (std::chrono::steady_clock::now() < due && !repeat.interrupted())
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(20),
                                                              due - std::chrono::steady_clock::now()));
    }
    repeat.end();
    run.note(counted(repeat.rounds(), "poll") + ", " + std::to_string(alarms) + " with an alarm"
             + (repeat.interrupted() ? ", stopped by " + Repeat::stopName() : ""));
}

struct UserLockOptions {
    TagOptions tag;
    PasswordOption password;
    Value word;
    bool yes = false;
};

void runUserLock(Run &run, const UserLockOptions &o)
{
    const TagSelector tag = tagSelector(o.tag);
    const auto password = accessPassword(o.password);
    // Decimal 0 to 255. An odd word passes -1, so userBlockWord refuses it; an even word passes
    // its block number, for example --word 6 gives 3.
    const int first = number(o.word, 0, 255);
    const uint8_t word = rule(o.word, [&] { return tagcore::userBlockWord(first % 2 ? -1 : first / 2); });
    // The pair is named by userBlockWord's result and the word after it, both in the prompt and in
    // the record.
    confirmPermanent("Locking user words " + std::to_string(word) + " and " + std::to_string(word + 1) + " of tag "
                         + hexText(tag.epc),
                     o.yes);
    checked(gen2ops::lockUserBlock(run.link(), tag, password, word));
    Json r = epcRecord(tag);
    r["words"] = std::to_string(word) + "-" + std::to_string(word + 1);
    run.print(r);
}

const char kAccessHelp[] = "Access password, 8 hexadecimal digits";

} // namespace

// Each loop makes a fresh options object per command, so write and write-block, set-multi and
// remove, and set and clear never share parsed values.
void addGen2Commands(Registry &r)
{
    addInventoryCommand(r);

    auto read = std::make_shared<MemoryOptions>();
    CLI::App *cmd = r.reader(r.app(), "read", "Read words of a memory bank of a Gen-2 tag",
                             [read](Run &run) { runRead(run, *read); });
    addMemoryOptions(cmd, *read);
    addValue(cmd, "--count", read->count, "Words to read, 0 to 120", "N")->default_str("4");

    for (const bool block : {false, true}) {
        auto write = std::make_shared<MemoryOptions>();
        cmd = r.reader(r.app(), block ? "write-block" : "write",
                       block ? "Write words to a memory bank of a Gen-2 tag with the block-write command"
                             : "Write words to a memory bank of a Gen-2 tag",
                       [write, block](Run &run) { runWrite(run, *write, block); });
        addMemoryOptions(cmd, *write);
        addValue(cmd, "--data", write->data, "The words, 4 hexadecimal digits each (at most 127 words)", "HEX")
            ->required();
        cmd->add_flag("--pc", write->pc,
                      "Write a new EPC with its PC word: the PC word computed from the data's length (at most 31 "
                      "words), from word 1 of the EPC bank");
    }

    auto erase = std::make_shared<MemoryOptions>();
    cmd = r.reader(r.app(), "erase", "Erase words of a memory bank of a Gen-2 tag (the EPC bank from word 1 on)",
                   [erase](Run &run) { runErase(run, *erase); });
    addMemoryOptions(cmd, *erase);
    addValue(cmd, "--count", erase->count, "Words to erase, 0 to 120", "N")->default_str("4");

    auto lock = std::make_shared<LockOptions>();
    cmd = r.reader(r.app(), "lock",
                   "Set the lock state of a password or memory bank of a Gen-2 tag; permanent and never cannot be "
                   "undone (--yes)",
                   [lock](Run &run) { runLock(run, *lock); });
    addTagOptions(cmd, lock->tag);
    addPassword(cmd, lock->password, "--password", kAccessHelp, false);
    addValue(cmd, "--target", lock->target, "What to lock: kill-password, access-password, epc, tid or user", "WHAT")
        ->required();
    addValue(cmd, "--state", lock->state,
             "open (writeable from any state), secured (from the secured state), permanent (permanently "
             "writeable) or never (never writeable); for a password, readable and writeable",
             "STATE")
        ->required();
    addYesOption(cmd, lock->yes);

    auto kill = std::make_shared<KillOptions>();
    cmd = r.reader(r.app(), "kill", "Kill a Gen-2 tag for good (--yes)", [kill](Run &run) { runKill(run, *kill); });
    addTagOptions(cmd, kill->tag);
    addPassword(cmd, kill->password, "--kill-password", "The tag's kill password, 8 hexadecimal digits", true);
    addYesOption(cmd, kill->yes);

    auto writeEpc = std::make_shared<WriteEpcOptions>();
    cmd = r.reader(r.app(), "write-epc", "Write a new EPC into whichever single tag answers, naming none",
                   [writeEpc](Run &run) { runWriteEpc(run, *writeEpc); });
    addValue(cmd, "--new-epc", writeEpc->epc, "The new EPC, 1 to 15 words of 4 hexadecimal digits", "HEX")->required();
    addPassword(cmd, writeEpc->password, "--password", kAccessHelp, false);

    CLI::App *protect = r.group(r.app(), "protect", "Read protection of Gen-2 tags");
    auto set = std::make_shared<SelectedOptions>();
    cmd = r.reader(*protect, "set", "Set read protection on the tag named",
                   [set](Run &run) { runProtectSet(run, *set); });
    addTagOptions(cmd, set->tag);
    addPassword(cmd, set->password, "--password", kAccessHelp, false);
    for (const bool on : {true, false}) {
        auto password = std::make_shared<PasswordOption>();
        cmd = r.reader(*protect, on ? "set-multi" : "remove",
                       on ? "Set read protection on the single tag in the field, naming none"
                          : "Remove read protection from the single tag in the field, naming none",
                       [password, on](Run &run) { runProtectUnnamed(run, *password, on); });
        addPassword(cmd, *password, "--password", kAccessHelp, false);
    }
    // check takes no options, so the run function is passed directly with no captured state.
    r.reader(*protect, "check", "Detect whether the single tag in the field is read-protected", runProtectCheck);

    CLI::App *eas = r.group(r.app(), "eas", "The EAS alarm of Gen-2 tags");
    for (const bool alarm : {true, false}) {
        auto o = std::make_shared<SelectedOptions>();
        cmd = r.reader(*eas, alarm ? "set" : "clear",
                       alarm ? "Set the EAS alarm bit of the tag named" : "Clear the EAS alarm bit of the tag named",
                       [o, alarm](Run &run) { runEasSet(run, *o, alarm); });
        addTagOptions(cmd, o->tag);
        addPassword(cmd, o->password, "--password", kAccessHelp, false);
    }
    auto watch = std::make_shared<WatchOptions>();
    cmd = r.reader(*eas, "watch",
                   "Poll the field for an EAS alarm: a line whenever the alarm comes or goes, until the time, the "
                   "polls or Ctrl-C end it",
                   [watch](Run &run) { runEasWatch(run, *watch); });
    addRepeatOptions(cmd, watch->repeat, "polls");
    addValue(cmd, "--interval", watch->interval, "Milliseconds from one poll to the next, 0 to 60000", "MS")
        ->default_str("200");

    auto userLock = std::make_shared<UserLockOptions>();
    cmd = r.reader(r.app(), "user-lock", "Lock a pair of user-bank words of a Gen-2 tag for good (--yes)",
                   [userLock](Run &run) { runUserLock(run, *userLock); });
    addTagOptions(cmd, userLock->tag);
    addPassword(cmd, userLock->password, "--password", kAccessHelp, false);
    // Unlike --word elsewhere, this value is decimal, because runUserLock reads it with number.
    addValue(cmd, "--word", userLock->word,
             "First word of the pair, in decimal (unlike the hexadecimal --word of read, write and erase): 0, 2, "
             "4, 6, 8, 10 or 12",
             "N")
        ->required();
    addYesOption(cmd, userLock->yes);
}

} // namespace cli
