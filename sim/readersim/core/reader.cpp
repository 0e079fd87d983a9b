/*
 * Simulates a tag reader that answers request frames against a scenario of Gen-2 and 6B tags and
 * its own settings. handle filters by address and routes by command code to gen2, iso6b or reader;
 * each parses its payload through a Cursor, and a short or overlong payload gets a length error.
 * Tag commands find a tag through select and addressed, check locks, passwords and power, then
 * change the tag inside the scenario; answer builds each reply with the status byte first. The
 * seeded rng_ picks the inventory channel and decides per tag whether it answers, so one seed
 * repeats a run. nextGen2_, next6B_ and lastSeen_ carry state from one round to the next.
 */
#include "reader.h"

#include "protocol.h"

#include "Zerbolt_DLL_Head.h"

#include <algorithm>
#include <cmath>

namespace readersim {

using namespace norvex;

// Gain falls off as a Gaussian of the distance from centerMHz in units of widthMHz, so one width
// off gives peak times e^-1, about 0.37 of peak. A zero or negative width becomes tiny, which
// leaves the full peak at the center and almost nothing elsewhere.
double Antenna::at(double mhz) const
{
    const double x = (mhz - centerMHz) / (widthMHz > 0 ? widthMHz : 1e-9);
    return peak * std::exp(-x * x);
}

Bytes Gen2Tag::epc() const
{
    // The EPC word count is the top five bits of byte 2, and the copy is capped at the bytes after
    // the 4-byte header, so a short bank yields fewer bytes or none; epcBank[2] = 0x30 gives 6
    // words, 12 bytes from index 4.
    const size_t words = epcBank.size() >= 4 ? (epcBank[2] >> 3) : 0;
    const size_t n = std::min(words * 2, epcBank.size() - std::min<size_t>(4, epcBank.size()));
    return Bytes(epcBank.begin() + 4, epcBank.begin() + 4 + static_cast<std::ptrdiff_t>(n));
}

// Big-endian read of four bytes starting at at; the caller must make sure those bytes exist.
static uint32_t be32(const Bytes &b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The kill password is reserved bytes 0-3 and the access password bytes 4-7, both big-endian.
uint32_t Gen2Tag::killPassword() const { return be32(reserved, 0); }
uint32_t Gen2Tag::accessPassword() const { return be32(reserved, 4); }

void Gen2Tag::setEpc(const Bytes &e)
{
    // The bank grows to fit the header plus the EPC but never shrinks, so bytes past a shorter new
    // EPC stay. Byte 2 keeps its low three bits and takes the word count in its top five; an
    // odd-length EPC counts only its whole words.
    if (epcBank.size() < 4 + e.size())
        epcBank.resize(4 + e.size(), 0);
    epcBank[2] = static_cast<uint8_t>((epcBank[2] & 0x07) | ((e.size() / 2) << 3));
    std::copy(e.begin(), e.end(), epcBank.begin() + 4);
    fixCrc();
}

void Gen2Tag::fixCrc()
{
    // The CRC covers bytes 2 through the end of the EPC words (2 + 2*words bytes, capped at the
    // bank) and is stored inverted and big-endian in bytes 0-1. memoryOp and the EPC writes call
    // this after changing the bank.
    const size_t n = 2 + (epcBank[2] >> 3) * 2;
    const uint16_t c = static_cast<uint16_t>(~crc16(epcBank.data() + 2, std::min(n, epcBank.size() - 2)));
    epcBank[0] = static_cast<uint8_t>(c >> 8);
    epcBank[1] = static_cast<uint8_t>(c);
}

// Seeding rng_ makes the channel picks and per-tag answers repeat for the same seed.
Reader::Reader(Scenario s, uint32_t seed) : s_(std::move(s)), rng_(seed) {}

// Bounds-checked view of a request payload.
struct Reader::Cursor {
    const Bytes &b;
    size_t pos = 0;
    // Once set, bad stays set, and later reads return zero or empty, so parsing runs to the end
    // and is rejected once, by done().
    bool bad = false;
    uint8_t u8()
    {
        if (pos >= b.size()) {
            bad = true;
            return 0;
        }
        return b[pos++];
    }
    Bytes take(size_t n)
    {
        // The length test is a difference, so pos + n cannot wrap. A short payload moves pos to
        // the end, which makes every later read fail too.
        if (b.size() - pos < n || pos > b.size()) {
            bad = true;
            pos = b.size();
            return {};
        }
        Bytes r(b.begin() + static_cast<std::ptrdiff_t>(pos), b.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return r;
    }
    uint32_t pwd()
    {
        const Bytes p = take(4);
        return bad ? 0 : be32(p, 0);
    }
    // True only when no read fell short and every byte was consumed, so trailing bytes also count
    // as a bad length.
    bool done() const { return !bad && pos == b.size(); }
};

struct Reader::Selector {
    Bytes epc;
    uint8_t maskFlag = 0, maskAdr = 0, maskLen = 0;
    // Wire layout: a length byte, that many EPC bytes, then the mask flag, mask address and mask
    // length, one byte each.
    static Selector read(Cursor &c)
    {
        Selector s;
        const uint8_t n = c.u8();
        s.epc = c.take(n);
        s.maskFlag = c.u8();
        s.maskAdr = c.u8();
        s.maskLen = c.u8();
        return s;
    }
};

// Replies go out under the reader's current address, with the status byte first and any data after
// it.
Frame Reader::answer(uint8_t cmd, Status st, const Bytes &data) const
{
    Frame f;
    f.adr = s_.reader.adr;
    f.cmd = cmd;
    f.payload.push_back(st);
    f.payload.insert(f.payload.end(), data.begin(), data.end());
    return f;
}

Frame Reader::tagError(uint8_t cmd, uint8_t code) const { return answer(cmd, status::TagError, {code}); }

double Reader::channelMHz(int channel) const
{
    // The band comes from the two frequency bytes, and an index of 5 or more falls back to band 0;
    // channel n is baseMHz + n * stepMHz.
    const int band = bandOf(s_.reader.maxfre, s_.reader.minfre);
    const Band &b = kBands[band < 5 ? band : 0];
    return b.baseMHz + b.stepMHz * channel;
}

double Reader::inventoryMHz()
{
    // Picks one channel uniformly between the configured ends, inclusive, and swaps the ends if
    // they are given reversed.
    int lo = channelOf(s_.reader.minfre), hi = channelOf(s_.reader.maxfre);
    if (hi < lo)
        std::swap(lo, hi);
    std::uniform_int_distribution<int> pick(lo, hi);
    return channelMHz(pick(rng_));
}

bool Reader::answers(const Antenna &a, double mhz)
{
    // A tag answers a round with probability equal to its antenna gain at that frequency, so a
    // gain of 1 or more always answers.
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < a.at(mhz);
}

// A tag that the reader could address on some channel of its range.
bool Reader::reachable(const Antenna &a) const
{
    // Unlike answers, this is deterministic: it takes the best gain over every channel in range
    // and counts the tag reachable once that gain reaches 0.02.
    int lo = channelOf(s_.reader.minfre), hi = channelOf(s_.reader.maxfre);
    if (hi < lo)
        std::swap(lo, hi);
    double best = 0;
    for (int ch = lo; ch <= hi; ++ch)
        best = std::max(best, a.at(channelMHz(ch)));
    return best >= 0.02;
}

namespace {
// Tags out of the field or killed are absent for every Gen-2 command.
bool present(const Gen2Tag &t) { return t.inField && !t.killed; }
// What an inventory lists: read-protected tags keep silent.
bool listed(const Gen2Tag &t) { return present(t) && !t.readProtected; }
} // namespace

std::vector<Gen2Tag *> Reader::visible()
{
    // The pointers point into s_.gen2 and stay valid only while that vector is not resized.
    std::vector<Gen2Tag *> v;
    for (auto &t : s_.gen2)
        if (listed(t))
            v.push_back(&t);
    return v;
}

// The tags that commands naming no tag reach, read-protected ones included.
std::vector<Gen2Tag *> Reader::answering()
{
    std::vector<Gen2Tag *> v;
    for (auto &t : s_.gen2)
        if (present(t) && reachable(t.antenna))
            v.push_back(&t);
    return v;
}

Gen2Tag *Reader::select(const Selector &sel)
{
    // With the mask flag set, maskLen bytes at maskAdr of the selector EPC are compared with the
    // same bytes of the tag's EPC, and tags whose EPC is too short are skipped. maskAdr 2 with
    // maskLen 3 compares bytes 2-4, and a zero length matches any tag whose EPC is long enough.
    // Without the flag, an empty selector takes the first listed tag; otherwise the EPC must match
    // exactly. Read-protected tags are never selected.
    for (Gen2Tag *t : visible()) {
        const Bytes e = t->epc();
        if (sel.maskFlag) {
            const size_t end = size_t(sel.maskAdr) + sel.maskLen;
            if (end > sel.epc.size() || end > e.size())
                continue;
            if (std::equal(sel.epc.begin() + sel.maskAdr, sel.epc.begin() + static_cast<std::ptrdiff_t>(end),
                           e.begin() + sel.maskAdr))
                return t;
        } else if (sel.epc.empty() || sel.epc == e) {
            return t;
        }
    }
    return nullptr;
}

// The tag a selector names, or null with what the reader answers: 0xFB when
// no tag in the field fits it, 0xFA when one does but too weakly to work on.
Gen2Tag *Reader::addressed(const Selector &sel, Status &refusal)
{
    Gen2Tag *t = select(sel);
    // refusal is set even when a tag is returned; callers read it only on null.
    refusal = t ? status::PoorCommunication : status::NoTag;
    return t && reachable(t->antenna) ? t : nullptr;
}

Iso6BTag *Reader::find6B(const Bytes &id)
{
    // Exact ID match among in-field tags; callers check reachability themselves.
    for (auto &t : s_.iso6b)
        if (t.inField && t.id() == id)
            return &t;
    return nullptr;
}

// How much of one inventory round goes into its answer, and why not all.
struct Reader::Catch {
    // Why indexes the kWhy tables of both inventories, so its order must match theirs.
    enum Why { All, ScanTime, Full, MoreData };
    size_t taken = 0;
    Why why = All;
};

// sizes: the record bytes of each tag that answered, in the order read;
// room: the record bytes one answer holds. The reader reads tags until its
// scan time is up or its memory is full, then sends what one answer holds.
Reader::Catch Reader::cut(const std::vector<size_t> &sizes, size_t room) const
{
    const ReaderState &r = s_.reader;
    Catch c;
    size_t read = sizes.size();
    // A zero readRate or buffer sets no limit. readRate 10 with scanTime 5 allows 50 reads, and a
    // buffer of 40 then cuts them to 40 with Full, because a tie also counts as Full.
    const size_t inTime = r.readRate > 0 ? size_t(r.readRate) * r.scanTime : SIZE_MAX;
    const size_t held = r.buffer > 0 ? size_t(r.buffer) : SIZE_MAX;
    if (read > std::min(inTime, held)) {
        read = std::min(inTime, held);
        c.why = held <= inTime ? Catch::Full : Catch::ScanTime;
    }
    size_t bytes = 0;
    // Whole records are taken in order while fewer than perAnswer (zero or less means no cap) have
    // been taken and the next one fits the byte room. The first record that does not fit ends the
    // answer, and anything read but not taken gives MoreData, which replaces Full or ScanTime.
    while (c.taken < read && (r.perAnswer <= 0 || c.taken < size_t(r.perAnswer)) && bytes + sizes[c.taken] <= room)
        bytes += sizes[c.taken++];
    if (c.taken < read)
        c.why = Catch::MoreData;
    return c;
}

std::optional<Frame> Reader::handle(const Frame &req)
{
    // Frames for another address get no reply at all, while 0xFF reaches any reader.
    if (req.adr != s_.reader.adr && req.adr != 0xFF)
        return std::nullopt;
    // Codes below 0x20 are Gen-2, 0x50 to 0x5F are 6B, and everything else goes to the reader
    // settings.
    if (req.cmd < 0x20)
        return gen2(req);
    if (req.cmd >= 0x50 && req.cmd < 0x60)
        return iso6b(req);
    return reader(req);
}

namespace {
// Settings that are one byte in a range, answered with the status alone.
struct OneByte {
    uint8_t cmd;
    // A pointer to member lets one loop check and store any of these settings.
    uint8_t ReaderState::*field;
    uint8_t min, max;
    bool kept; // a parameter the reader stores (may answer 0x13)
};
// The payload must be exactly one byte, and its value must lie between min and max inclusive.
constexpr OneByte kOneByte[] = {
    {cmd::WriteAddr, &ReaderState::adr, 0x00, 0xFE, true},
    {cmd::WriteScanTime, &ReaderState::scanTime, 3, 255, true},
    {cmd::SetAccuracy, &ReaderState::accuracy, 0, 8, false},
    {cmd::SetOffsetTime, &ReaderState::offsetTime, 0, 100, false},
    {cmd::SetRelay, &ReaderState::relay, 0, 3, false},
    {cmd::SetFhss, &ReaderState::fhss, 0, 1, false},
};
} // namespace

Frame Reader::reader(const Frame &req)
{
    ReaderState &r = s_.reader;
    const Bytes &p = req.payload;
    const uint8_t c = req.cmd;
    auto need = [&](size_t n) { return p.size() == n; };
    // With saveFails set, a stored setting still changes but answers SaveFailed.
    const Status saved = r.saveFails ? status::SaveFailed : status::Ok;
    for (const OneByte &o : kOneByte) {
        if (o.cmd != c)
            continue;
        if (!need(1))
            return answer(c, status::BadCommandLength);
        if (p[0] < o.min || p[0] > o.max)
            return answer(c, status::ParameterError);
        r.*o.field = p[0];
        return answer(c, o.kept ? saved : status::Ok);
    }
    // A case that breaks out of the switch had the wrong payload length and falls through to the
    // BadCommandLength answer at the end.
    switch (c) {
    case cmd::GetInfo:
        if (!need(0))
            break;
        return answer(c, status::Ok,
                      {r.version[0], r.version[1], r.type, r.protocols, r.maxfre, r.minfre, r.power, r.scanTime});
    case cmd::WriteFreq: {
        if (!need(2))
            break;
        const int band = bandOf(p[0], p[1]);
        // The max byte must name an existing channel of a known band, and the min channel must not
        // exceed it.
        if (band > 4 || channelOf(p[0]) >= kBands[band].channels || channelOf(p[1]) > channelOf(p[0]))
            return answer(c, status::ParameterError);
        r.maxfre = p[0];
        r.minfre = p[1];
        return answer(c, saved);
    }
    case cmd::WriteBaud:
        if (!need(1))
            break;
        if (!baudForCode(p[0]))
            return answer(c, status::ParameterError);
        r.baud = p[0];
        return answer(c, saved);
    case cmd::SetPower:
        if (!need(1))
            break;
        if (p[0] > 30)
            return answer(c, status::ParameterError);
        if (p[0] > r.maxPower)
            return answer(c, status::CannotAdjust);
        r.power = p[0];
        return answer(c, saved);
    case cmd::SetWiegand:
        if (!need(4))
            break;
        if (p[0] > 3 || p[2] == 0 || p[3] == 0)
            return answer(c, status::ParameterError);
        std::copy(p.begin(), p.end(), r.wiegand);
        return answer(c, status::Ok);
    case cmd::SetWorkMode:
        if (!need(6))
            break;
        // Each of the six mode bytes is range-checked; workMode[4], the count used by active
        // reports, must be 1 to 32.
        if (p[0] > 4 || (p[1] & 0xE0) || p[2] > 6 || p[4] == 0 || p[4] > 32)
            return answer(c, status::ParameterError);
        std::copy(p.begin(), p.end(), r.workMode);
        // A new work mode forgets which tags active mode has already reported, so the repeat
        // filter starts over.
        lastSeen_.clear();
        return answer(c, status::Ok);
    case cmd::GetWorkMode:
        if (!need(0))
            break;
        return answer(c, status::Ok,
                      {r.wiegand[0], r.wiegand[1], r.wiegand[2], r.wiegand[3], r.workMode[0], r.workMode[1],
                       r.workMode[2], r.workMode[3], r.workMode[4], r.workMode[5], r.accuracy, r.offsetTime});
    case cmd::TriggerTime:
        if (!need(1))
            break;
        // 0xFF only queries; any other value sets the trigger time, and the reply carries the
        // value now in effect.
        if (p[0] != 0xFF)
            r.triggerTime = p[0];
        return answer(c, status::Ok, {r.triggerTime});
    case cmd::GetFhss:
        if (!need(0))
            break;
        return answer(c, status::Ok, {r.fhss});
    default: return answer(c, status::IllegalCommand);
    }
    return answer(c, status::BadCommandLength);
}

void Reader::moveConveyor()
{
    // A written tag leaves the field and the next tag in scenario order enters; the last tag has
    // no successor, so nothing enters after it.
    for (size_t i = 0; i < s_.gen2.size(); ++i) {
        Gen2Tag &t = s_.gen2[i];
        if (t.inField && t.written) {
            t.inField = false;
            if (i + 1 < s_.gen2.size())
                s_.gen2[i + 1].inField = true;
            ++i; // the tag that came in has not been written yet
        }
    }
}

Frame Reader::inventoryG2(const Frame &req, Cursor &cur)
{
    // The three bytes are the TID start word, the TID word count, and whether to report the TID
    // instead of the EPC.
    const uint8_t adrTid = cur.u8(), lenTid = cur.u8(), tidFlag = cur.u8();
    if (!cur.done())
        return answer(req.cmd, status::BadCommandLength);
    if (s_.reader.conveyor)
        moveConveyor();
    const double mhz = inventoryMHz();
    const size_t n = s_.gen2.size();
    std::vector<size_t> who; // scenario index of each tag read, in the order read
    std::vector<Bytes> recs;
    std::vector<size_t> sizes;
    for (size_t k = 0; k < n; ++k) {
        // Scanning starts at nextGen2_ and wraps around, so the tags left out last round come
        // first; with 5 tags and nextGen2_ 3 the order is 3, 4, 0, 1, 2.
        const size_t i = (nextGen2_ + k) % n;
        const Gen2Tag &t = s_.gen2[i];
        if (!listed(t) || !answers(t.antenna, mhz))
            continue;
        Bytes rec;
        if (tidFlag) {
            const size_t from = adrTid * 2u, len = lenTid * 2u;
            // A tag whose TID is too short for the requested window stays silent this round.
            if (from + len > t.tid.size())
                continue;
            rec.assign(t.tid.begin() + static_cast<std::ptrdiff_t>(from),
                       t.tid.begin() + static_cast<std::ptrdiff_t>(from + len));
        } else {
            rec = t.epc();
        }
        who.push_back(i);
        // Each record costs a length byte plus its data against the answer room.
        sizes.push_back(1 + rec.size());
        recs.push_back(std::move(rec));
    }
    const Catch got = cut(sizes, NORVEX_INVENTORY_BUF);
    // The next round starts with the first tag left out, so every tag is listed in time.
    nextGen2_ = got.taken < who.size() ? who[got.taken] : 0;
    // The count goes low byte first, and each record follows as its length byte and then its
    // bytes.
    Bytes data{static_cast<uint8_t>(got.taken & 0xFF), static_cast<uint8_t>(got.taken >> 8)};
    for (size_t k = 0; k < got.taken; ++k) {
        data.push_back(static_cast<uint8_t>(recs[k].size()));
        data.insert(data.end(), recs[k].begin(), recs[k].end());
    }
    static constexpr Status kWhy[] = {status::InventoryDone, status::InventoryTimeout, status::ReaderFull,
                                      status::MoreData};
    // When nothing was taken the answer is NoTag, even if tags were read but none fitted.
    return answer(req.cmd, got.taken ? kWhy[got.why] : status::NoTag, data);
}

namespace {
// Bank 0 is reserved, 1 EPC, 2 TID and 3 user; any other number gives null, so callers check mem
// first.
Bytes *bank(Gen2Tag &t, uint8_t mem)
{
    switch (mem) {
    case 0: return &t.reserved;
    case 1: return &t.epcBank;
    case 2: return &t.tid;
    case 3: return &t.user;
    default: return nullptr;
    }
}

// A zero access password means the tag has none, so any password passes.
bool secured(const Gen2Tag &t, uint32_t pwd) { return t.accessPassword() == 0 || pwd == t.accessPassword(); }

// Lock target guarding a word of a bank.
int lockTarget(uint8_t mem, size_t word)
{
    // Reserved words 0-1 (the kill password) map to lock slot 0 and words from 2 up to slot 1;
    // banks 1-3 map to slots 2-4.
    if (mem == 0)
        return word < 2 ? 0 : 1;
    return mem + 1;
}
} // namespace

// Read, write, block write, erase.
Frame Reader::memoryOp(const Frame &req, Cursor &cur)
{
    const uint8_t c = req.cmd;
    const Selector sel = Selector::read(cur);
    // After the selector come the bank, the start word and a count, then the data for writes, then
    // a 4-byte password.
    const uint8_t mem = cur.u8(), wordPtr = cur.u8(), n = cur.u8();
    Bytes data;
    if (c == cmd::WriteG2 || c == cmd::WriteBlockG2)
        data = cur.take(n);
    const uint32_t pwd = cur.pwd();
    if (!cur.done())
        return answer(c, status::BadCommandLength);
    const bool write = c != cmd::ReadG2;
    // Writes need an even, nonzero byte count, because data is stored in whole words.
    if (mem > 3 || ((c == cmd::WriteG2 || c == cmd::WriteBlockG2) && (n == 0 || n % 2)))
        return answer(c, status::ParameterError);
    Status refusal;
    Gen2Tag *t = addressed(sel, refusal);
    if (!t)
        return answer(c, refusal);
    if (c == cmd::WriteBlockG2 && !t->blockWrite)
        return tagError(c, tagerr::NotSpecial);
    Bytes &b = *bank(*t, mem);
    // For write and block write, n counts bytes and is halved to words; for read and erase it
    // already counts words. n = 4 covers 2 words for a write but 4 for a read.
    const size_t words = write && c != cmd::EraseG2 ? n / 2u : n;
    // The range must end inside the bank: a 12-byte bank takes wordPtr 4 with 2 words but not with
    // 3.
    if ((wordPtr + words) * 2 > b.size())
        return tagError(c, tagerr::Overrun);
    for (size_t w = wordPtr; w < wordPtr + words; ++w) {
        const uint8_t state = t->lock[lockTarget(mem, w)];
        // Passwords lock reading too; banks only lock writing.
        const bool guarded = write || mem == 0;
        // Lock state 3 always refuses and state 2 needs the password, while states 0 and 1 let the
        // access through.
        if (guarded && (state == 3 || (state == 2 && !secured(*t, pwd))))
            return tagError(c, tagerr::Locked);
        // User blocks are locked in pairs, keyed by their even word.
        if (write && mem == 3 && t->lockedUserBlocks.count(static_cast<int>(w & ~size_t(1))))
            return tagError(c, tagerr::Locked);
        if (write && mem == 1 && w == 0)
            return tagError(c, tagerr::Other); // the stored CRC is the tag's own
    }
    if (!write)
        return answer(c, status::Ok,
                      Bytes(b.begin() + wordPtr * 2, b.begin() + static_cast<std::ptrdiff_t>((wordPtr + words) * 2)));
    if (s_.reader.power < t->minWritePower)
        return tagError(c, tagerr::NoPower);
    // A tag that leaves the field mid-write keeps the words it took.
    const bool stopped = mem == 1 && t->writeStop > 0 && size_t(t->writeStop) < words;
    const size_t taken = stopped ? size_t(t->writeStop) : words;
    // Only the words taken are erased or copied; a stopped write keeps them yet still answers with
    // a tag error.
    if (c == cmd::EraseG2)
        std::fill(b.begin() + wordPtr * 2, b.begin() + static_cast<std::ptrdiff_t>((wordPtr + taken) * 2), 0);
    else
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(taken * 2), b.begin() + wordPtr * 2);
    if (mem == 1)
        t->fixCrc();
    return stopped ? tagError(c, tagerr::Other) : answer(c, status::Ok);
}

// Read protection and EAS: the tag must know them and the access password
// must be its own and not zero. 0 when the command may go ahead.
static uint8_t customRefusal(const Gen2Tag *t, uint32_t pwd, uint8_t zero)
{
    if (!t->custom)
        return status::TagUnsupported;
    if (pwd == 0)
        return zero;
    if (pwd != t->accessPassword())
        return status::AccessPasswordError;
    return 0;
}

Frame Reader::gen2(const Frame &req)
{
    const uint8_t c = req.cmd;
    if (s_.reader.workMode[0] != 0)
        return answer(c, status::WrongMode); // the reader reads by itself now
    Cursor cur{req.payload};
    switch (c) {
    case cmd::InventoryG2: return inventoryG2(req, cur);
    case cmd::ReadG2:
    case cmd::WriteG2:
    case cmd::WriteBlockG2:
    case cmd::EraseG2: return memoryOp(req, cur);
    case cmd::LockG2: {
        const Selector sel = Selector::read(cur);
        const uint8_t target = cur.u8(), state = cur.u8();
        const uint32_t pwd = cur.pwd();
        if (!cur.done())
            break;
        // Targets 0-4 are the slots lockTarget produces, and states run from 0 to 3.
        if (target > 4 || state > 3)
            return answer(c, status::ParameterError);
        Status refusal;
        Gen2Tag *t = addressed(sel, refusal);
        if (!t)
            return answer(c, refusal);
        if (!secured(*t, pwd))
            return answer(c, status::AccessPasswordError);
        if (s_.reader.power < t->minWritePower)
            return tagError(c, tagerr::NoPower);
        const uint8_t now = t->lock[target];
        // A slot in state 1 or 3 accepts only the same state again, which succeeds without
        // changing anything.
        if ((now == 1 || now == 3) && now != state)
            return tagError(c, tagerr::Locked);
        t->lock[target] = state;
        return answer(c, status::Ok);
    }
    case cmd::KillG2: {
        const Selector sel = Selector::read(cur);
        const uint32_t pwd = cur.pwd();
        if (!cur.done())
            break;
        Status refusal;
        Gen2Tag *t = addressed(sel, refusal);
        if (!t)
            return answer(c, refusal);
        // A zero kill password on either side refuses the kill before the passwords are compared.
        if (pwd == 0 || t->killPassword() == 0)
            return answer(c, status::KillPasswordZero);
        if (pwd != t->killPassword())
            return answer(c, status::KillPasswordError);
        if (s_.reader.power < t->minWritePower)
            return tagError(c, tagerr::NoPower);
        t->killed = true;
        return answer(c, status::Ok);
    }
    case cmd::WriteEpcG2: {
        const uint32_t pwd = cur.pwd();
        const uint8_t n = cur.u8();
        const Bytes epc = cur.take(n);
        if (!cur.done())
            break;
        if (n % 2)
            return answer(c, status::ParameterError);
        // This command names no tag: it writes the first answering tag, in scenario order, that is
        // not read-protected.
        Gen2Tag *t = nullptr;
        for (Gen2Tag *x : answering())
            if (!x->readProtected) {
                t = x;
                break;
            }
        if (!t)
            return answer(c, status::NoTag);
        // Slot 2 guards the EPC bank.
        if (t->lock[2] == 3 || (t->lock[2] == 2 && !secured(*t, pwd)))
            return tagError(c, tagerr::Locked);
        if (4 + epc.size() > t->epcBank.size())
            return tagError(c, tagerr::Overrun);
        if (s_.reader.power < t->minWritePower)
            return tagError(c, tagerr::NoPower);
        if (t->writeStop > 0) {
            // The PC word goes first, then the EPC's words: a stop leaves the old EPC's tail.
            Gen2Tag whole = *t;
            whole.setEpc(epc);
            // A full write takes 1 + epc words, the PC word and then the EPC. A stop at fewer
            // copies that many words of the fully written copy from byte 2 and recomputes the CRC;
            // writeStop 2 with a 6-word EPC writes the PC and one EPC word and keeps the old words
            // after them.
            const size_t words = std::min<size_t>(size_t(t->writeStop), 1 + epc.size() / 2);
            if (words < 1 + epc.size() / 2) {
                t->epcBank.resize(whole.epcBank.size(), 0);
                std::copy(whole.epcBank.begin() + 2, whole.epcBank.begin() + static_cast<std::ptrdiff_t>(2 + 2 * words),
                          t->epcBank.begin() + 2);
                t->fixCrc();
                return tagError(c, tagerr::Other);
            }
        }
        t->setEpc(epc);
        // Only a complete EPC write marks the tag as written, which moveConveyor needs before it
        // moves the tag out.
        t->written = true;
        return answer(c, status::Ok);
    }
    case cmd::SetReadProtectG2: {
        const Selector sel = Selector::read(cur);
        const uint32_t pwd = cur.pwd();
        if (!cur.done())
            break;
        Status refusal;
        Gen2Tag *t = addressed(sel, refusal);
        if (!t)
            return answer(c, refusal);
        if (const Status refused = customRefusal(t, pwd, status::AccessPasswordZero))
            return answer(c, refused);
        t->readProtected = true;
        return answer(c, status::Ok);
    }
    case cmd::SetMultiReadProtectG2:
    case cmd::RemoveReadProtectG2: {
        const uint32_t pwd = cur.pwd();
        if (!cur.done())
            break;
        const bool set = c == cmd::SetMultiReadProtectG2;
        // answering includes read-protected tags, so remove can reach them.
        const auto field = answering();
        if (field.empty())
            return answer(c, status::NoTag);
        // Set takes the first tag not yet protected, remove the first protected one.
        const auto it = std::find_if(field.begin(), field.end(), [&](Gen2Tag *x) { return x->readProtected != set; });
        if (it == field.end())
            return answer(c, set ? status::AlreadyProtected : status::NotProtected);
        Gen2Tag *t = *it;
        if (const Status refused = customRefusal(t, pwd, status::AccessPasswordZero))
            return answer(c, refused);
        t->readProtected = set;
        return answer(c, status::Ok);
    }
    case cmd::CheckReadProtectedG2: {
        if (!cur.done())
            break;
        const auto field = answering();
        if (field.empty())
            return answer(c, status::NoTag);
        // The reply is 1 if any answering tag is read-protected, otherwise 0.
        const bool prot = std::any_of(field.begin(), field.end(), [](Gen2Tag *x) { return x->readProtected; });
        return answer(c, status::Ok, {uint8_t(prot ? 1 : 0)});
    }
    case cmd::SetEasG2: {
        const Selector sel = Selector::read(cur);
        const uint32_t pwd = cur.pwd();
        const uint8_t flag = cur.u8();
        if (!cur.done())
            break;
        Status refusal;
        Gen2Tag *t = addressed(sel, refusal);
        if (!t)
            return answer(c, refusal);
        if (const Status refused = customRefusal(t, pwd, status::UnsupportedOrZeroPassword))
            return answer(c, refused);
        t->eas = flag != 0;
        return answer(c, status::Ok);
    }
    case cmd::CheckEasG2: {
        if (!cur.done())
            break;
        // The alarm answer is the tag's own, read protection or not.
        for (Gen2Tag *t : answering())
            if (t->eas)
                return answer(c, status::Ok);
        return answer(c, status::NoTag);
    }
    case cmd::LockUserBlockG2: {
        const Selector sel = Selector::read(cur);
        const uint32_t pwd = cur.pwd();
        const uint8_t word = cur.u8();
        if (!cur.done())
            break;
        Status refusal;
        Gen2Tag *t = addressed(sel, refusal);
        if (!t)
            return answer(c, refusal);
        if (!secured(*t, pwd))
            return answer(c, status::AccessPasswordError);
        // The word must be even and its two-word block must fit the user bank; 8 user bytes, 4
        // words, allow word 0 or 2.
        if ((word % 2) || word + 2u > t->user.size() / 2)
            return tagError(c, tagerr::Overrun);
        if (s_.reader.power < t->minWritePower)
            return tagError(c, tagerr::NoPower);
        // memoryOp checks w & ~1 against this set, so word W guards words W and W+1.
        t->lockedUserBlocks.insert(word);
        return answer(c, status::Ok);
    }
    default: return answer(c, status::IllegalCommand);
    }
    return answer(c, status::BadCommandLength);
}

Frame Reader::iso6b(const Frame &req)
{
    const uint8_t c = req.cmd;
    if (s_.reader.workMode[0] != 0)
        return answer(c, status::WrongMode);
    Cursor cur{req.payload};
    switch (c) {
    case cmd::Inventory6B: {
        if (!cur.done())
            break;
        const double mhz = inventoryMHz();
        // Replies with the first answering tag in scenario order, by its ID alone.
        for (auto &t : s_.iso6b)
            if (t.inField && answers(t.antenna, mhz))
                return answer(c, status::Ok, t.id());
        return answer(c, status::NoTag);
    }
    case cmd::InventoryCond6B: {
        // cond 0 asks for equal, 1 unequal, 2 greater and 3 less, comparing the masked bytes in
        // lexicographic order.
        const uint8_t cond = cur.u8(), start = cur.u8(), mask = cur.u8();
        const Bytes want = cur.take(8);
        if (!cur.done())
            break;
        if (cond > 3)
            return answer(c, status::ParameterError);
        const double mhz = inventoryMHz();
        const size_t n = s_.iso6b.size();
        std::vector<size_t> who;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (next6B_ + k) % n;
            const Iso6BTag &t = s_.iso6b[i];
            if (!t.inField || !answers(t.antenna, mhz))
                continue;
            Bytes mine, theirs;
            for (int i = 0; i < 8; ++i)
                if (mask & (0x80 >> i)) {
                    mine.push_back(size_t(start) + i < t.mem.size() ? t.mem[start + i] : 0);
                    theirs.push_back(want[i]);
                }
            const bool ok = cond == 0 ? mine == theirs
                : cond == 1           ? mine != theirs
                : cond == 2           ? mine > theirs
                                      : mine < theirs;
            if (ok)
                who.push_back(i);
        }
        // Every 6B record counts 8 bytes against the answer room.
        const Catch got = cut(std::vector<size_t>(who.size(), 8), NORVEX_INVENTORY_BUF);
        next6B_ = got.taken < who.size() ? who[got.taken] : 0;
        // The count goes low byte first, then the IDs back to back with no length bytes.
        Bytes data{static_cast<uint8_t>(got.taken & 0xFF), static_cast<uint8_t>(got.taken >> 8)};
        for (size_t k = 0; k < got.taken; ++k) {
            const Bytes id = s_.iso6b[who[k]].id();
            data.insert(data.end(), id.begin(), id.end());
        }
        static constexpr Status kWhy[] = {status::Inventory6BDone, status::Inventory6BTimeout, status::ReaderFull6B,
                                          status::MoreData6B};
        return answer(c, got.taken ? kWhy[got.why] : status::NoTag, data);
    }
    case cmd::Read6B:
    case cmd::Write6B: {
        const Bytes id = cur.take(8);
        const uint8_t start = cur.u8(), n = cur.u8();
        // Only a write carries data bytes.
        const Bytes data = c == cmd::Write6B ? cur.take(n) : Bytes{};
        if (!cur.done())
            break;
        Iso6BTag *t = find6B(id);
        if (!t)
            return answer(c, status::NoTag);
        if (!reachable(t->antenna))
            return answer(c, status::PoorCommunication);
        if (size_t(start) + n > t->mem.size())
            return tagError(c, tagerr::Overrun);
        if (c == cmd::Read6B)
            return answer(c, status::Ok, Bytes(t->mem.begin() + start, t->mem.begin() + start + n));
        // Any locked byte in the range refuses the whole write before anything changes.
        for (size_t i = start; i < size_t(start) + n; ++i)
            if (t->locked[i])
                return answer(c, status::LockedBytes);
        // 6B writes need a power of at least 10, with no per-tag threshold.
        if (s_.reader.power < 10)
            return tagError(c, tagerr::NoPower);
        // A weak tag stops part way; the reader says how far it got.
        const size_t done = t->writeStop > 0 ? std::min<size_t>(n, size_t(t->writeStop)) : n;
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(done), t->mem.begin() + start);
        // The reply carries how many bytes were written.
        return answer(c, status::Ok, {static_cast<uint8_t>(done)});
    }
    case cmd::Lock6B:
    case cmd::CheckLock6B: {
        const Bytes id = cur.take(8);
        const uint8_t a = cur.u8();
        if (!cur.done())
            break;
        Iso6BTag *t = find6B(id);
        if (!t)
            return answer(c, status::NoTag);
        if (!reachable(t->antenna))
            return answer(c, status::PoorCommunication);
        // The address must lie in memory; Lock and CheckLock answer with different statuses when
        // it does not.
        if (a >= t->mem.size())
            return answer(c, c == cmd::Lock6B ? status::CannotLock : status::ParameterError);
        if (c == cmd::CheckLock6B)
            return answer(c, status::Ok, {uint8_t(t->locked[a] ? 1 : 0)});
        if (t->locked[a])
            return answer(c, status::AlreadyLocked);
        t->locked[a] = true;
        return answer(c, status::Ok);
    }
    default: return answer(c, status::IllegalCommand);
    }
    return answer(c, status::BadCommandLength);
}

void Reader::trigger(long long nowMs)
{
    // Reporting stays on for triggerTime seconds from nowMs, and at least one second when
    // triggerTime is 0.
    triggeredUntil_ = nowMs + std::max<long long>(s_.reader.triggerTime, 1) * 1000;
}

bool Reader::reporting(long long nowMs) const
{
    const uint8_t mode = s_.reader.workMode[0];
    // Mode 1 reports all the time, modes 2 and 3 only inside the trigger window, and any other
    // mode never.
    return mode == 1 || ((mode == 2 || mode == 3) && nowMs < triggeredUntil_);
}

// Reports carry: 0x00, protocol (0 Gen-2, 1 6B), length, data.
std::vector<Frame> Reader::activeRound(long long nowMs)
{
    std::vector<Frame> out;
    if (!reporting(nowMs))
        return out;
    const uint8_t *wm = s_.reader.workMode;
    // Bit 0 of workMode[1] makes active mode report 6B tags instead of Gen-2.
    const bool iso = wm[1] & 0x01;
    // workMode[5] is the repeat filter in seconds.
    const long long filterMs = wm[5] * 1000LL;
    const double mhz = inventoryMHz();
    auto emit = [&](const Bytes &key, const Bytes &data) {
        // lastSeen_ is searched in order by EPC or ID. A tag is reported again only once filterMs
        // has passed since its last report, so a filter of 0 reports it every round.
        auto seen = std::find_if(lastSeen_.begin(), lastSeen_.end(), [&](const auto &e) { return e.first == key; });
        if (seen == lastSeen_.end()) {
            lastSeen_.emplace_back(key, nowMs);
        } else {
            if (nowMs - seen->second < filterMs)
                return;
            seen->second = nowMs;
        }
        // The length is a single byte.
        Bytes p{0x00, uint8_t(iso ? 1 : 0), static_cast<uint8_t>(data.size())};
        p.insert(p.end(), data.begin(), data.end());
        Frame f;
        f.adr = s_.reader.adr;
        f.cmd = cmd::ActiveReport;
        f.payload = std::move(p);
        out.push_back(std::move(f));
    };
    if (iso) {
        for (auto &t : s_.iso6b)
            if (t.inField && answers(t.antenna, mhz))
                emit(t.id(), t.id());
        return out;
    }
    // An area of 3 or less reports a bank slice instead of the EPC. first and num count words
    // unless bits 3 and 4 of workMode[1] make them bytes: first 2 and num 3 in words give bytes
    // 4-9.
    const uint8_t area = wm[2], first = wm[3], num = wm[4];
    for (Gen2Tag *t : visible()) {
        if (!answers(t->antenna, mhz))
            continue;
        const Bytes key = t->epc();
        Bytes data = key;
        if (area <= 3) {
            const Bytes &b = *bank(*t, area);
            const size_t from = (wm[1] & 0x08) ? first : first * 2u;
            const size_t n = (wm[1] & 0x10) ? num : num * 2u;
            // A bank too short for the slice is skipped this round and is not marked as seen.
            if (from + n > b.size())
                continue;
            data.assign(b.begin() + static_cast<std::ptrdiff_t>(from),
                        b.begin() + static_cast<std::ptrdiff_t>(from + n));
        }
        // The repeat filter keys on the EPC even when bank data is reported.
        emit(key, data);
    }
    return out;
}

} // namespace readersim
