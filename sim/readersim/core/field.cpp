// Control commands that show the tags of the field and move them in and out.
#include "reader.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace readersim {

namespace {

// Renders bytes as uppercase hex, two digits per byte with the high nibble first; an empty input
// gives an empty string, and {0x0A, 0xFF} gives "0AFF".
std::string hexOf(const Bytes &b)
{
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

// "0-7,20" for the set positions, "-" for none.
std::string ranges(const std::vector<bool> &set)
{
    std::string out;
    for (size_t i = 0; i < set.size(); ++i) {
        if (!set[i])
            continue;
        // A run of set positions is found by advancing j while the next position is also set, and
        // a run of one prints only its index; {1,1,0,1} gives the runs 0-1 and 3, so the result is
        // "0-1,3".
        size_t j = i;
        while (j + 1 < set.size() && set[j + 1])
            ++j;
        out += (out.empty() ? "" : ",") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
        // Jumping i to the run's end makes the loop go on after the run, so no position is printed
        // twice.
        i = j;
    }
    return out.empty() ? "-" : out;
}

// A tag by "#index" (from 0, within its kind) or by its EPC or ID in hex.
template <class Tag, class Key>
size_t find(const std::vector<Tag> &tags, std::string sel, Key key, const std::string &kind)
{
    // A lone "#" is not an index and ends at the throw. The digits must all be decimal, fewer than
    // nine so stoul cannot overflow, and below the tag count; a failing "#..." selector is
    // rejected, not tried as hex.
    if (sel.size() > 1 && sel[0] == '#') {
        const std::string digits = sel.substr(1);
        if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })
            && digits.size() < 9 && std::stoul(digits) < tags.size())
            return std::stoul(digits);
    } else if (!sel.empty()) {
        // Upper-casing the selector matches hexOf's uppercase output, so "e2a0" and "E2A0" pick
        // the same tag; if keys repeat, the first tag in scenario order wins.
        std::transform(sel.begin(), sel.end(), sel.begin(), [](unsigned char c) { return std::toupper(c); });
        for (size_t i = 0; i < tags.size(); ++i)
            if (hexOf(key(tags[i])) == sel)
                return i;
    }
    throw std::runtime_error("no " + kind + " tag " + sel);
}

struct Target {
    std::string kind;
    size_t index;
};

// Reads the next two words, tag kind then selector, and resolves them to an index in that kind's
// vector; an unknown kind or an unmatched selector throws.
Target target(Scenario &s, std::istringstream &in)
{
    std::string kind, sel;
    in >> kind >> sel;
    if (kind == "gen2")
        return {kind,
                find(
                    s.gen2, sel, [](const Gen2Tag &t) { return t.epc(); }, kind)};
    if (kind == "6b")
        return {kind,
                find(
                    s.iso6b, sel, [](const Iso6BTag &t) { return t.id(); }, kind)};
    throw std::runtime_error("tag kind must be gen2 or 6b: " + kind);
}

// Returns a reference so the caller can set the scenario tag's flag in place.
bool &inField(Scenario &s, const Target &t)
{
    return t.kind == "gen2" ? s.gen2[t.index].inField : s.iso6b[t.index].inField;
}

std::string stateLine(Scenario &s, const Target &t)
{
    return t.kind == "gen2" ? describe(s.gen2[t.index], t.index) : describe(s.iso6b[t.index], t.index);
}

} // namespace

std::string describe(const Gen2Tag &t, size_t index)
{
    std::ostringstream o;
    o << "gen2 " << index << " epc=" << hexOf(t.epc()) << " infield=" << t.inField << " killed=" << t.killed
      << " protected=" << t.readProtected << " eas=" << t.eas << " writestop=" << t.writeStop << " locks=";
    for (uint8_t l : t.lock)
        o << int(l);
    o << " userlocks=";
    if (t.lockedUserBlocks.empty())
        o << '-';
    for (auto w = t.lockedUserBlocks.begin(); w != t.lockedUserBlocks.end(); ++w)
        o << (w == t.lockedUserBlocks.begin() ? "" : ",") << *w;
    o << " reserved=" << hexOf(t.reserved) << " epcbank=" << hexOf(t.epcBank) << " tid=" << hexOf(t.tid)
      << " user=" << hexOf(t.user);
    return o.str();
}

std::string describe(const Iso6BTag &t, size_t index)
{
    std::ostringstream o;
    o << "6b " << index << " id=" << hexOf(t.id()) << " infield=" << t.inField << " writestop=" << t.writeStop
      << " locked=" << ranges(t.locked) << " memory=" << hexOf(t.mem);
    return o.str();
}

bool isFieldCommand(const std::string &word)
{
    return word == "tags" || word == "tag" || word == "move" || word == "writestop";
}

std::vector<std::string> fieldCommand(Scenario &s, const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "tags") {
        // The header counts both kinds together; Gen-2 tags follow, then 6B tags, each numbered
        // from 0 within its kind, as the "#index" selectors expect.
        std::vector<std::string> out{"tags " + std::to_string(s.gen2.size() + s.iso6b.size())};
        for (size_t i = 0; i < s.gen2.size(); ++i)
            out.push_back(describe(s.gen2[i], i));
        for (size_t i = 0; i < s.iso6b.size(); ++i)
            out.push_back(describe(s.iso6b[i], i));
        return out;
    }
    // Every command but "tags" names a tag next; the lookup throws before any state changes.
    const Target t = target(s, in);
    // Replies name the tag by kind and index, whatever form of selector was given.
    const std::string name = t.kind + " " + std::to_string(t.index);
    if (word == "tag")
        return {stateLine(s, t)};
    std::string arg;
    in >> arg;
    if (word == "move") {
        if (arg != "in" && arg != "out")
            throw std::runtime_error("move wants in or out: " + arg);
        inField(s, t) = arg == "in";
        return {"ok move " + name + " " + arg};
    }
    if (word == "writestop") {
        // The count must be one to three decimal digits, so stoi gets at most 999. memoryOp, the
        // EPC write and Write6B stop after this many words or bytes, and zero means no stop.
        if (arg.empty() || !std::all_of(arg.begin(), arg.end(), [](unsigned char c) { return std::isdigit(c); })
            || arg.size() > 3)
            throw std::runtime_error("writestop wants a " + std::string(t.kind == "6b" ? "byte" : "word")
                                     + " count: " + arg);
        (t.kind == "6b" ? s.iso6b[t.index].writeStop : s.gen2[t.index].writeStop) = std::stoi(arg);
        return {"ok writestop " + name + " " + arg};
    }
    // A word that no branch handles ends here only after a tag was parsed, so with a bad tag the
    // tag error is thrown first.
    throw std::runtime_error("unknown command " + word);
}

} // namespace readersim
