// inventory: Gen-2 inventories one after another, a line for each tag the
// first time it answers, until the time, the rounds or Ctrl-C end it.
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/Gen2Ops.h"
#include "ops/Gs1Epc.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace cli {

namespace {

struct InventoryOptions {
    RepeatOptions repeat;
    Value tid, tags;
    bool summary = false;
};

std::string statusText(double seconds, size_t tags, long sightings)
{
    char line[96];
    std::snprintf(line, sizeof line, "elapsed %.1f s, %s, %.1f sightings/s", seconds,
                  counted(long(tags), "tag").c_str(), seconds > 0 ? double(sightings) / seconds : 0.0);
    return line;
}

using WallClock = std::chrono::system_clock;

// The tags seen so far, by their ID bytes: open addressing over slots that
// hold a hash and a tag's number, the IDs end to end in one buffer. A
// sighting costs a hash and one comparison, and no allocation.
class SeenIds {
public:
    static constexpr size_t kNone = size_t(-1);

    // The number of the tag with these bytes; kNone when it is new.
    size_t find(const uint8_t *id, size_t len) const
    {
        const uint64_t h = hashOf(id, len);
        for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot &s = slots_[i];
            if (!s.tag)
                return kNone;
            const Key &k = keys_[s.tag - 1];
            if (s.hash == h && k.len == len && std::memcmp(ids_.data() + k.at, id, len) == 0)
                return s.tag - 1;
        }
    }
    // Adds a new ID as tag number `keys_.size()`, which it returns.
    size_t add(const uint8_t *id, size_t len)
    {
        if (2 * (keys_.size() + 1) > slots_.size())
            grow();
        keys_.push_back({ids_.size(), len});
        ids_.append(reinterpret_cast<const char *>(id), len);
        place({hashOf(id, len), keys_.size()});
        return keys_.size() - 1;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        size_t tag = 0; // the tag's number + 1; 0: empty
    };
    struct Key {
        size_t at, len;
    };

    static uint64_t hashOf(const uint8_t *p, size_t n)
    {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ n, w;
        for (; n >= 8; p += 8, n -= 8) {
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }
    void place(const Slot &slot)
    {
        size_t i = slot.hash & (slots_.size() - 1);
        while (slots_[i].tag)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
    void grow()
    {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot &s : old)
            if (s.tag)
                place(s);
    }

    std::vector<Slot> slots_ = std::vector<Slot>(64); // a power of two, at most half full
    std::vector<Key> keys_;
    std::string ids_;
};

// A tag as the inventory has seen it so far.
struct Sighted {
    Json first; // the record printed when it first answered
    long sightings = 0;
    WallClock::time_point last;
};

void runInventory(Run &run, const InventoryOptions &o)
{
    const tagcore::Tid tid = tidOption(o.tid);
    const size_t most = o.tags.given() ? size_t(number(o.tags, 1, 1000000000)) : 0;
    const std::string idKey = tid.flag ? "tid" : "epc";
    const Limits limits = limitsOf(o.repeat);
    LinkState &l = run.link();
    Repeat repeat(run, limits); // the time counts from the open link on

    std::vector<RecordStream::Column> columns = {{"no", 5},    {idKey, 26},    {"length", 6},
                                                 {"round", 7}, {"seconds", 9}, {"first_seen", 29}};
    if (!tid.flag)
        columns.push_back({"uri", 46});
    if (o.summary)
        columns.insert(columns.end(), {{"last_seen", 29}, {"sightings", 0}});
    columns.back().width = 0;
    std::optional<RecordStream> found;
    if (!o.summary)
        found.emplace(run.out, run.format(), columns);
    // Keyed by the record's bytes: only a new tag costs a conversion to text.
    SeenIds seen;
    std::vector<Sighted> tags;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    long sightings = 0;
    std::optional<int32_t> failed; // a result without records (0 too) ends the inventory
    while ((!most || tags.size() < most) && repeat.next()) {
        const auto round = gen2ops::inventory(l, tid, reply);
        if (!round.carriesRecords) {
            failed = round.code;
            break;
        }
        // One clock reading a round: every tag of it answered then.
        const WallClock::time_point now = WallClock::now();
        tagcore::walkInventory(reply.data(), int(reply.size()), round.total, round.count,
                               [&](const uint8_t *r, int size) {
                                   size_t at = seen.find(r + 1, size_t(size - 1));
                                   if (at == SeenIds::kNone) {
                                       // --tags: the tags after the last one asked for are not taken in.
                                       if (most && tags.size() >= most)
                                           return;
                                       at = seen.add(r + 1, size_t(size - 1));
                                       Json rec;
                                       rec["no"] = tags.size() + 1;
                                       rec[idKey] = hexText(r + 1, size - 1);
                                       rec["length"] = size - 1;
                                       rec["round"] = repeat.rounds();
                                       rec["seconds"] = roundedSeconds(repeat.seconds());
                                       rec["first_seen"] = timeStamp(now);
                                       if (!tid.flag)
                                           rec["uri"] = str(gs1::uriOf(r + 1, size - 1));
                                       tags.push_back({rec, 0, now});
                                       if (found) {
                                           repeat.clear();
                                           found->add(rec);
                                       }
                                   }
                                   Sighted &t = tags[at];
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
    CLI::App *cmd = r.reader(
        r.app(), "inventory",
        "Gen-2 inventories one after another: a line for each tag when it first answers "
        "(first_seen: ISO 8601 with the UTC offset; uri: the GS1 pure-identity URI of the EPC, empty when it is "
        "none), a status line on standard error, a summary "
        "at the end (with --format json also as the last line of standard output, "
        "{\"summary\": {...}}); Ctrl-C ends it cleanly",
        [o](Run &run) { runInventory(run, *o); });
    addRepeatOptions(cmd, o->repeat, "inventories");
    addValue(cmd, "--tags", o->tags,
             "Stop after this many distinct tags (decimal; the round that found the last "
             "one ends, tags after it are left out)",
             "N");
    cmd->add_flag("--summary", o->summary,
                  "Instead of a line per new tag, one per tag at the end with its sightings and when it was last "
                  "seen (last_seen)");
    addValue(cmd, "--tid", o->tid,
             "List TID data instead of EPCs: start address and length in the TID bank, two hexadecimal digits "
             "each",
             "ADDR:LEN");
}

} // namespace cli
