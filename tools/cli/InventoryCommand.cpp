// inventory: Gen-2 inventories one after another, a line for each tag the
// first time it answers, until the time, the rounds or Ctrl-C end it.
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/Gen2Ops.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace cli {

namespace {

struct InventoryOptions {
    RepeatOptions repeat;
    Value tid, tags;
    bool summary = false;
};

tagcore::Tid tidOf(const Value &v)
{
    if (!v.given())
        return {};
    const auto colon = v.text.find(':');
    const auto tid = rule(v, [&] {
        return colon == std::string::npos
                   ? std::nullopt
                   : tagcore::tidParameters(QString::fromStdString(v.text.substr(0, colon)),
                                            QString::fromStdString(v.text.substr(colon + 1)));
    });
    if (!tid)
        throw UsageError(v.name() + ": " + str(tagcore::kTidParameterError)
                         + ": give the start address and the length as two hexadecimal digits each, e.g. 00:06");
    return *tid;
}

std::string statusText(double seconds, size_t tags, long sightings)
{
    char line[96];
    std::snprintf(line, sizeof line, "elapsed %.1f s, %s, %.1f sightings/s", seconds, counted(long(tags), "tag").c_str(),
                  seconds > 0 ? double(sightings) / seconds : 0.0);
    return line;
}

using WallClock = std::chrono::system_clock;

// A tag as the inventory has seen it so far.
struct Sighted {
    Json first;  // the record printed when it first answered
    long sightings = 0;
    WallClock::time_point last;
};

void runInventory(Run &run, const InventoryOptions &o)
{
    const tagcore::Tid tid = tidOf(o.tid);
    const size_t most = o.tags.given() ? size_t(number(o.tags, 1, 1000000000)) : 0;
    const std::string idKey = tid.flag ? "tid" : "epc";
    const Limits limits = limitsOf(o.repeat);
    LinkState &l = run.link();
    Repeat repeat(run, limits); // the time counts from the open link on

    std::vector<RecordStream::Column> columns = {{"no", 5},      {idKey, 26},       {"length", 6},
                                                 {"round", 7},   {"seconds", 9},    {"first_seen", 29}};
    if (o.summary)
        columns.insert(columns.end(), {{"last_seen", 29}, {"sightings", 0}});
    columns.back().width = 0;
    std::optional<RecordStream> found;
    if (!o.summary)
        found.emplace(run.out, run.format(), columns);
    // Keyed by the record's bytes: only a new tag costs a conversion to text.
    std::unordered_map<std::string, size_t> seen;
    std::vector<Sighted> tags;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    long sightings = 0;
    std::string key;
    std::optional<int32_t> failed; // a result without records (0 too) ends the inventory
    while ((!most || tags.size() < most) && repeat.next()) {
        const auto round = gen2ops::inventory(l, tid, reply);
        if (!round.carriesRecords) {
            failed = round.code;
            break;
        }
        // One clock reading a round: every tag of it answered then.
        const WallClock::time_point now = WallClock::now();
        tagcore::walkInventory(reply.data(), int(reply.size()), round.total, round.count, [&](const uint8_t *r, int size) {
            key.assign(reinterpret_cast<const char *>(r + 1), size_t(size - 1));
            auto at = seen.find(key);
            if (at == seen.end()) {
                // --tags: the tags after the last one asked for are not taken in.
                if (most && tags.size() >= most)
                    return;
                at = seen.emplace(key, tags.size()).first;
                Json rec;
                rec["no"] = tags.size() + 1;
                rec[idKey] = hexText(r + 1, size - 1);
                rec["length"] = size - 1;
                rec["round"] = repeat.rounds();
                rec["seconds"] = roundedSeconds(repeat.seconds());
                rec["first_seen"] = timeStamp(now);
                tags.push_back({rec, 0, now});
                if (found) {
                    repeat.clear();
                    found->add(rec);
                }
            }
            Sighted &t = tags[at->second];
            ++t.sightings;
            t.last = now;
            ++sightings;
        });
        repeat.status([&] { return statusText(repeat.seconds(), tags.size(), sightings); });
    }
    repeat.end();
    const double s = repeat.seconds();
    if (o.summary) {
        RecordStream all(run.out, run.format(), columns);
        for (Sighted &t : tags) {
            t.first["last_seen"] = timeStamp(t.last);
            t.first["sightings"] = t.sightings;
            all.add(t.first);
        }
    }
    if (run.format() == Format::Json) {
        // The last line of standard output, where a script that reads the
        // records finds it: the only line without "no".
        Json sum;
        sum["rounds"] = repeat.rounds();
        sum["tags"] = tags.size();
        sum["sightings"] = sightings;
        sum["seconds"] = roundedSeconds(s);
        run.out << Json{{"summary", sum}}.dump() << '\n';
        flushChecked(run.out);
    }
    char rate[96];
    std::snprintf(rate, sizeof rate, " in %.3f s (%.1f sightings/s), ", s, s > 0 ? double(sightings) / s : 0.0);
    run.note(counted(long(tags.size()), "tag") + ", " + counted(sightings, "sighting") + rate
             + counted(repeat.rounds(), "round") + (repeat.interrupted() ? ", stopped by " + Repeat::stopName() : ""));
    if (!failed)
        return;
    // 0 is no inventory answer either, though its text would say success.
    if (uint8_t(*failed) == 0)
        throw Failure("\u201CQuery Tag\u201D Command Response=0x00: an answer without the inventory's records");
    throw Failure(resultText(gen2ops::kQueryTag, *failed));
}

} // namespace

void addInventoryCommand(Registry &r)
{
    auto o = std::make_shared<InventoryOptions>();
    CLI::App *cmd = r.reader(r.app(), "inventory",
                             "Gen-2 inventories one after another: a line for each tag when it first answers "
                             "(first_seen: ISO 8601 with the UTC offset), a status line on standard error, a summary "
                             "at the end (with --format json also as the last line of standard output, "
                             "{\"summary\": {...}}); Ctrl-C ends it cleanly",
                             [o](Run &run) { runInventory(run, *o); });
    addRepeatOptions(cmd, o->repeat, "inventories");
    addValue(cmd, "--tags", o->tags, "Stop after this many distinct tags (decimal; the round that found the last "
             "one ends, tags after it are left out)", "N");
    cmd->add_flag("--summary", o->summary,
                  "Instead of a line per new tag, one per tag at the end with its sightings and when it was last "
                  "seen (last_seen)");
    addValue(cmd, "--tid", o->tid,
             "List TID data instead of EPCs: start address and length in the TID bank, two hexadecimal digits "
             "each",
             "ADDR:LEN");
}

} // namespace cli
