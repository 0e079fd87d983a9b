// inventory: Gen-2 inventories one after another, a line for each tag the
// first time it answers, until the time, the rounds or Ctrl-C end it.
#include "TagOptions.h"

#include "Zerbolt_DLL_Head.h"
#include "ops/Gen2Ops.h"

#include <cstdio>
#include <unordered_map>

namespace cli {

namespace {

struct InventoryOptions {
    RepeatOptions repeat;
    Value tid;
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

void runInventory(Run &run, const InventoryOptions &o)
{
    const tagcore::Tid tid = tidOf(o.tid);
    const std::string idKey = tid.flag ? "tid" : "epc";
    const Limits limits = limitsOf(o.repeat);
    LinkState &l = run.link();
    Repeat repeat(run, limits); // the time counts from the open link on

    RecordStream found(run.out, run.format(), {{"no", 5}, {idKey, 26}, {"length", 6}, {"round", 7}, {"seconds", 0}});
    // Keyed by the record's bytes: only a new tag costs a conversion to text.
    std::unordered_map<std::string, long> seen;
    std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
    long sightings = 0;
    std::string key;
    std::optional<int32_t> failed; // a result without records (0 too) ends the inventory
    while (repeat.next()) {
        const auto round = gen2ops::inventory(l, tid, reply);
        if (!round.carriesRecords) {
            failed = round.code;
            break;
        }
        tagcore::walkInventory(reply.data(), int(reply.size()), round.total, round.count, [&](const uint8_t *r, int size) {
            ++sightings;
            key.assign(reinterpret_cast<const char *>(r + 1), size_t(size - 1));
            auto [at, added] = seen.try_emplace(key, 0);
            ++at->second;
            if (!added)
                return;
            Json rec;
            rec["no"] = seen.size();
            rec[idKey] = hexText(r + 1, size - 1);
            rec["length"] = size - 1;
            rec["round"] = repeat.rounds();
            rec["seconds"] = roundedSeconds(repeat.seconds());
            repeat.clear();
            found.add(rec);
        });
        repeat.status([&] { return statusText(repeat.seconds(), seen.size(), sightings); });
    }
    repeat.end();
    const double s = repeat.seconds();
    char rate[96];
    std::snprintf(rate, sizeof rate, " in %.3f s (%.1f sightings/s), ", s, s > 0 ? double(sightings) / s : 0.0);
    run.note(counted(long(seen.size()), "tag") + ", " + counted(sightings, "sighting") + rate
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
                             "Gen-2 inventories one after another: a line for each tag when it first answers, a "
                             "status line on standard error, a summary at the end (Ctrl-C ends it cleanly)",
                             [o](Run &run) { runInventory(run, *o); });
    addRepeatOptions(cmd, o->repeat, "inventories");
    addValue(cmd, "--tid", o->tid,
             "List TID data instead of EPCs: start address and length in the TID bank, two hexadecimal digits "
             "each",
             "ADDR:LEN");
}

} // namespace cli
