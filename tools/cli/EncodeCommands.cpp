// GS1 EPCs from a shell and the commissioning of a roll of tags: decode,
// encode-uri (no reader), and encode, the loop of the operations layer
// (ops/Commission.h) that the window's Encode dialog runs too.
#include "Commands.h"
#include "InputFile.h"
#include "TagOptions.h"

#include "ops/Commission.h"
#include "ops/Gs1Epc.h"

#include <fstream>
#include <iterator>
#include <set>

namespace cli {

namespace {

// --- decode, encode-uri -------------------------------------------------------------

const std::vector<std::string> kEpcColumns = {"epc",       "scheme", "filter", "company_prefix",
                                              "reference", "serial", "uri",    "tag_uri"};

// One row with the keys of kEpcColumns. GID-96 carries no filter value, so its filter is JSON null
// rather than a number.
Json epcRecord(const QByteArray &epc, const gs1::Fields &f)
{
    const bool gid = f.scheme == gs1::Scheme::Gid96;
    Json r;
    r["epc"] = str(commission::hex(epc));
    r["scheme"] = str(gs1::schemeName(f.scheme));
    r["filter"] = gid ? Json() : Json(f.filter);
    r["company_prefix"] = str(f.companyPrefix);
    r["reference"] = str(f.reference);
    r["serial"] = str(f.serial);
    r["uri"] = str(gs1::pureIdentityUri(f));
    r["tag_uri"] = str(gs1::tagUri(f));
    return r;
}

// Every EPC is decoded before anything is printed, so one bad argument throws with no partial
// output.
void runDecode(Run &run, const std::vector<std::string> &epcs)
{
    std::vector<Json> records;
    for (const std::string &text : epcs) {
        const QByteArray epc = QByteArray::fromHex(QByteArray::fromStdString(text));
        // QByteArray::fromHex skips characters that are not hex digits, so converting back to hex
        // and comparing case-insensitively refuses any such character. An odd length or an empty
        // argument is refused before that.
        if (text.empty() || text.size() % 2 || epc.toHex().toUpper() != QByteArray::fromStdString(text).toUpper())
            throw UsageError(text + ": give the EPC as hexadecimal digits, two a byte");
        const gs1::Parsed p = gs1::decode(epc);
        if (!p.ok())
            throw UsageError(text + ": " + str(p.error));
        records.push_back(epcRecord(epc, p.fields));
    }
    run.print(records, kEpcColumns);
}

void runEncodeUri(Run &run, const std::vector<std::string> &uris, const Value &filter)
{
    // The filter applies only to pure-identity URIs and defaults to 0; a tag URI carries its own.
    const int pureFilter = filter.given() ? number(filter, 0, 7) : 0;
    std::vector<Json> records;
    for (const std::string &text : uris) {
        const gs1::Parsed p = gs1::parseUri(QString::fromStdString(text), pureFilter);
        if (!p.ok())
            throw UsageError(text + ": " + str(p.error));
        // The EPC printed is the one encoded from the parsed fields, and the same fields fill the
        // rest of the row.
        records.push_back(epcRecord(gs1::encode(p.fields).epc, p.fields));
    }
    run.print(records, kEpcColumns);
}

// --- encode ---------------------------------------------------------------------------

struct EncodeOptions {
    // Parsed option values, filled by the command line and read once by runEncode; from excludes
    // the five EPC-building options.
    Value scheme, companyPrefix, itemReference, filter, firstSerial, firstEpc, from;
    Value count, journal, tid, lock, duration;
    PasswordOption password, newPassword;
    bool yes = false, quiet = false, progress = false;
};

// Prefixes the option's name to a read error, such as an oversized file, so the message says which
// option named the file.
std::string readBounded(const Value &file, size_t most)
{
    try {
        return readWhole(file.text, most);
    } catch (const UsageError &e) {
        throw UsageError(file.name() + ": " + e.what());
    }
}

// The EPC source comes either from a --from list file or from the scheme options; mixing the two
// is a usage error.
commission::EpcPlan planOf(const EncodeOptions &o)
{
    QString error;
    commission::EpcPlan plan;
    if (o.from.given()) {
        for (const Value *v : {&o.scheme, &o.companyPrefix, &o.itemReference, &o.firstSerial, &o.firstEpc})
            if (v->given())
                throw UsageError(o.from.name() + " takes the EPCs from the file: " + v->name()
                                 + " does not go with it");
        // A list file may hold up to 64 << 20 bytes, that is 64 MiB.
        plan = commission::listPlan(QByteArray::fromStdString(readBounded(o.from, 64 << 20)), &error);
        if (!error.isEmpty())
            throw UsageError(o.from.name() + ": " + o.from.text + ": " + str(error));
        return plan;
    }
    commission::PlanText t;
    if (o.scheme.given())
        t.scheme = qtext(o.scheme);
    // With --scheme hex, only --first-epc is needed. Any other scheme, or none given, needs the
    // company prefix, item reference and first serial.
    const bool hex = t.scheme.toLower() == QLatin1String("hex");
    const std::vector<const Value *> needed = hex
        ? std::vector<const Value *>{&o.firstEpc}
        : std::vector<const Value *>{&o.companyPrefix, &o.itemReference, &o.firstSerial};
    // Missing options are named here before commission::planOf, whose own error would not name the
    // option.
    for (const Value *v : needed)
        if (!v->given())
            throw UsageError(v->name() + " is required with --scheme " + str(t.scheme.toLower()));
    t.companyPrefix = qtext(o.companyPrefix);
    t.itemReference = qtext(o.itemReference);
    if (o.filter.given())
        t.filter = qtext(o.filter);
    t.firstSerial = qtext(o.firstSerial);
    t.firstEpc = qtext(o.firstEpc);
    // Any text error from the layer, such as a bad digit count, comes back in error, and the plan
    // is discarded.
    plan = commission::planOf(t, &error);
    if (!error.isEmpty())
        throw UsageError(str(error));
    return plan;
}

// One output row for each Written or Failed event; the keys match the RecordStream columns in
// runEncode.
Json recordJson(const commission::Record &r)
{
    Json j;
    j["tid"] = str(r.tid);
    j["old_epc"] = str(r.oldEpc);
    j["epc"] = str(r.epc);
    j["uri"] = str(r.uri);
    j["serial"] = r.serial;
    j["result"] = str(r.result);
    j["time"] = str(r.time);
    j["detail"] = str(r.detail);
    return j;
}

// Builds the layer's options, opens the journal, then steps the encoder under Repeat until it
// reports an error or done, or the time limit or an interrupt ends the loop.
void runEncode(Run &run, const EncodeOptions &o)
{
    commission::Options opt;
    opt.plan = planOf(o);
    if (o.count.given())
        opt.count = number(o.count, 1, 1000000000);
    if (o.tid.given())
        opt.tid = tidOption(o.tid);
    opt.password = accessPassword(o.password);
    // A new access password is written only if either its text or its file option was given.
    if (o.newPassword.text.given() || o.newPassword.file.given())
        opt.newPassword = accessPassword(o.newPassword);
    if (o.lock.given()) {
        opt.lockState = uint8_t(choice(o.lock, kLockStates));
        // Permanent lock states are confirmed before the journal opens or any tag is touched.
        if (tagcore::isPermanent(*opt.lockState))
            confirmPermanent("Locking the EPC bank of every tag encoded " + kLockStates[*opt.lockState], o.yes);
    }
    Limits limits;
    if (o.duration.given())
        limits.seconds = number(o.duration, 1, 100000000);
    limits.quiet = o.quiet;
    limits.progress = o.progress;
    commission::Journal journal;
    // A non-empty result is the open error; the journal's finished count taken next is what
    // earlier runs wrote, shown as "before" in the final note.
    const QString opened = journal.open(qtext(o.journal));
    if (!opened.isEmpty())
        throw UsageError(o.journal.name() + ": " + str(opened));
    const long before = journal.finished();

    LinkState &l = run.link();
    Repeat repeat(run, limits);
    commission::Encoder encoder(l, opt, journal);
    RecordStream records(run.out, run.format(),
                         {{"tid", 26},
                          {"old_epc", 26},
                          {"epc", 26},
                          {"uri", 46},
                          {"serial", 14},
                          {"result", 15},
                          {"time", 30},
                          {"detail", 0}});
    QString waiting, error, done;
    long written = 0, failures = 0;
    // A tag that fails and is later written is erased again: a TID that fails once then succeeds
    // leaves the set empty, and no failure is raised for it.
    std::set<QString> unfinished; // tags that failed and were not finished later
    // Waiting messages already noted since the last record; cleared at each record, so a message
    // can be noted again after one.
    std::set<QString> said;
    while (repeat.next()) {
        const commission::Event e = encoder.step();
        if (e.kind == commission::Event::Waiting) {
            // A tag at the edge of the field answers now and then: each note
            // once between two records, not at every change; an empty field
            // is the usual wait and only the status line shows it.
            if (!e.emptyField && said.insert(e.message).second) {
                // Clears the status line so the note does not print over it.
                repeat.clear();
                run.note(str(e.message));
            }
            waiting = e.message;
        } else if (e.kind == commission::Event::Written || e.kind == commission::Event::Failed) {
            repeat.clear();
            records.add(recordJson(e.record));
            waiting.clear();
            said.clear();
            if (e.kind == commission::Event::Written) {
                ++written;
                unfinished.erase(e.record.tid);
            } else {
                ++failures;
                unfinished.insert(e.record.tid);
            }
        } else {
            (e.kind == commission::Event::Error ? error : done) = e.message;
            break;
        }
        // The status text is built only when Repeat asks for it, and it shows the latest waiting
        // message.
        repeat.status([&] {
            return counted(written, "tag") + " encoded, " + std::to_string(encoder.finished())
                + " in the journal, next serial " + std::to_string(encoder.nextSerial())
                + (waiting.isEmpty() ? "" : ": " + str(waiting));
        });
    }
    repeat.end();
    // Counts as stopped only when the interrupt came without an encoder error or done message.
    const bool stopped = repeat.interrupted() && error.isEmpty() && done.isEmpty();
    // In JSON, a summary object follows the record lines so a reader of the stream gets the
    // totals.
    if (run.format() == Format::Json) {
        Json sum;
        sum["encoded"] = written;
        sum["failed"] = failures;
        sum["journal"] = encoder.finished();
        sum["next_serial"] = encoder.nextSerial();
        sum["seconds"] = roundedSeconds(repeat.seconds());
        run.out << Json{{"summary", sum}}.dump() << '\n';
        flushChecked(run.out);
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " in %.3f s", repeat.seconds());
    // The note is written before any failure is thrown, so totals and the next serial show even
    // when the command fails.
    run.note(counted(written, "tag") + " encoded, " + counted(failures, "failure") + seconds + ", "
             + std::to_string(encoder.finished()) + " in the journal (" + std::to_string(before)
             + " before), next serial " + std::to_string(encoder.nextSerial())
             + (done.isEmpty() ? "" : ", " + str(done)) + (stopped ? ", stopped by " + Repeat::stopName() : ""));
    // Exit order: an encoder error first, then tags left failed, then an interrupt before the
    // count was reached in the journal.
    if (!error.isEmpty())
        throw Failure(str(error));
    if (!unfinished.empty())
        throw Failure(counted(long(unfinished.size()), "tag") + " not encoded: see the records whose result is no ok");
    if (stopped && opt.count && encoder.finished() < opt.count)
        throw Interrupted("stopped before " + counted(opt.count, "tag") + " were encoded");
}

} // namespace

// Options live in shared_ptrs captured by the run callbacks, so the values CLI11 parses into
// outlive this function.
void addEncodeCommands(Registry &r)
{
    auto epcs = std::make_shared<std::vector<std::string>>();
    CLI::App *cmd = r.command(r.app(), "decode",
                              "The GS1 EPC of each EPC (96-bit SGTIN, SSCC, SGLN, GRAI, GIAI, GID): its fields, "
                              "pure-identity URI and tag URI",
                              [epcs](Run &run) { runDecode(run, *epcs); });
    // Each positional argument is one EPC; at least one is required.
    cmd->add_option("HEX", *epcs, "EPCs in hexadecimal, as orvane inventory lists them")->required();

    auto uris = std::make_shared<std::vector<std::string>>();
    auto filter = std::make_shared<Value>();
    cmd = r.command(r.app(), "encode-uri",
                    "The EPC of each GS1 URI: a tag URI (urn:epc:tag:sgtin-96:3.0614141.812345.6789) or a "
                    "pure-identity URI (urn:epc:id:sgtin:0614141.812345.6789, filter 0 unless --filter says)",
                    [uris, filter](Run &run) { runEncodeUri(run, *uris, *filter); });
    cmd->add_option("URI", *uris, "GS1 EPC URIs")->required();
    addValue(cmd, "--filter", *filter, "The filter value (0 to 7) of pure-identity URIs", "N");

    auto o = std::make_shared<EncodeOptions>();
    // Registered with r.reader, unlike decode and encode-uri, and runEncode reaches the reader
    // through run.link().
    cmd = r.reader(r.app(), "encode",
                   "Commission tags one at a time: the single tag in the field gets the next EPC (SGTIN-96 "
                   "serials, hexadecimal counting, or a list), read back and verified, optionally an access "
                   "password and an EPC lock; one journal line per tag, flushed to disk, makes a rerun with the "
                   "same journal go on where it ended",
                   [o](Run &run) { runEncode(run, *o); });
    addValue(cmd, "--scheme", o->scheme, "sgtin-96 (the default) or hex", "SCHEME");
    addValue(cmd, "--company-prefix", o->companyPrefix, "SGTIN-96: the GS1 company prefix, 6 to 12 digits", "DIGITS");
    addValue(cmd, "--item-reference", o->itemReference,
             "SGTIN-96: indicator and item reference, 13 digits with the company prefix", "DIGITS");
    addValue(cmd, "--filter", o->filter, "SGTIN-96: the filter value, 0 to 7 (3 unless given)", "N");
    addValue(cmd, "--first-serial", o->firstSerial, "SGTIN-96: the first serial; each tag the next", "N");
    addValue(cmd, "--first-epc", o->firstEpc,
             "hex: the first EPC, 1 to 15 words of four hexadecimal digits; each tag the next number", "HEX");
    addValue(cmd, "--from", o->from, "The EPCs from FILE, one hexadecimal EPC a line (# comments)", "FILE");
    addValue(cmd, "--count", o->count, "End when this many tags are encoded, those of the journal counted", "N");
    // Required, because the journal is what lets a rerun go on without encoding a tag twice.
    addValue(cmd, "--journal", o->journal,
             "The journal: a JSON line per step, read at the start so nothing is done twice", "FILE")
        ->required();
    addValue(cmd, "--tid", o->tid, "The TID part that tells tags apart (hexadecimal ADDR:LEN, 00:06 unless given)",
             "ADDR:LEN");
    addPassword(cmd, o->password, "--password", "The tags' access password now", false);
    // Either the text or the file form of this option turns on the password write in runEncode.
    addPassword(cmd, o->newPassword, "--access-password", "Write this access password into each tag", false);
    addValue(cmd, "--lock", o->lock,
             "Lock the EPC bank of each tag: secured (writes need the access password), permanent or never "
             "(cannot be undone: --yes)",
             "STATE");
    addYesOption(cmd, o->yes);
    addValue(cmd, "--duration", o->duration, "Stop after this many seconds", "SECONDS");
    addStatusOptions(cmd, o->quiet, o->progress);
}

} // namespace cli
