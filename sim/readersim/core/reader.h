// The simulated reader: its whole state, the field of tags, and the handling
// of one request frame. No I/O here, so tests can drive it in-process.
#pragma once

#include "frame.h"

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace readersim {

using norvex::Bytes;
using norvex::Frame;

// Answer probability over frequency: peak * exp(-((f - center) / width)^2).
struct Antenna {
    double centerMHz = 915.0;
    double widthMHz = 12.0;
    double peak = 0.95;
    double at(double mhz) const;
};

struct Gen2Tag {
    Bytes reserved = Bytes(8, 0); // kill password (words 0-1), access password (2-3)
    Bytes epcBank;                // word 0 CRC, word 1 PC, then the EPC
    Bytes tid;
    Bytes user;
    // Lock state per target: kill, access, EPC, TID, user.
    // 0 open, 1 permanently open, 2 secured only, 3 permanently locked.
    uint8_t lock[5] = {0, 0, 0, 3, 0};
    std::set<int> lockedUserBlocks; // first word of each permanently locked pair
    bool killed = false;
    bool readProtected = false;
    bool eas = false;
    bool custom = true;     // knows read protection and EAS
    bool blockWrite = true; // knows the block-write command
    int minWritePower = 10; // dBm needed to write
    bool inField = true;    // out of the field it answers nothing
    int writeStop = 0;      // EPC-bank writes end after this many words, a tag error (0: whole)
    bool written = false;   // Write EPC gave it a new EPC (the conveyor moves it on)
    Antenna antenna;

    Bytes epc() const; // as the PC word announces it
    uint32_t killPassword() const;
    uint32_t accessPassword() const;
    void setEpc(const Bytes &epc); // PC length follows
    void fixCrc();
};

struct Iso6BTag {
    Bytes mem = Bytes(224, 0); // bytes 0-7 are the ID
    std::vector<bool> locked = std::vector<bool>(224, false);
    int writeStop = 0; // a weak tag: a write ends after this many bytes (0: never)
    bool inField = true;
    Antenna antenna;
    Bytes id() const { return Bytes(mem.begin(), mem.begin() + 8); }
};

struct ReaderState {
    uint8_t adr = 0x00;
    uint8_t version[2] = {3, 30};
    uint8_t type = 0x09;
    uint8_t protocols = 0x03;
    uint8_t power = 30;
    uint8_t maxPower = 30;
    uint8_t maxfre = 0x3E; // user band, channels 0..62
    uint8_t minfre = 0x00;
    uint8_t scanTime = 10;
    uint8_t baud = 5;
    uint8_t wiegand[4] = {0, 30, 10, 15};           // format, interval, pulse width, pulse interval
    uint8_t workMode[6] = {0, 0x02, 1, 0x02, 1, 0}; // the 6-byte block
    uint8_t accuracy = 8;
    uint8_t offsetTime = 5;
    uint8_t triggerTime = 0;
    uint8_t relay = 0;
    uint8_t fhss = 0;
    bool saveFails = false; // parameter writes answer 0x13 (kept until power-off)
    // Inventory limits, 0 for none: tags read per 100 ms of scan time, tags
    // the reader's memory holds in one round, records one answer carries
    // (besides the 5001 bytes of the protocol).
    int readRate = 0;
    int buffer = 0;
    int perAnswer = 0;
    // A printer's conveyor: a Gen-2 tag in the field moves on at the first
    // inventory after Write EPC gave it a new EPC, and the next tag in scenario
    // order comes in.
    bool conveyor = false;
};

struct Scenario {
    ReaderState reader;
    std::vector<Gen2Tag> gen2;
    std::vector<Iso6BTag> iso6b;
};

Scenario defaultScenario();
// Text format, docs in sim/scenarios/README.md. Throws std::runtime_error.
Scenario parseScenario(const std::string &text);
Scenario loadScenario(const std::string &path);

// Control commands on the field (sim/scenarios/README.md): tags, tag, move,
// writestop (6B and Gen-2). Returns the reply lines; throws std::runtime_error for a
// command it cannot carry out.
bool isFieldCommand(const std::string &word);
std::vector<std::string> fieldCommand(Scenario &s, const std::string &line);
// One line with the whole state of a tag, as `tags` prints it.
std::string describe(const Gen2Tag &t, size_t index);
std::string describe(const Iso6BTag &t, size_t index);

class Reader {
public:
    Reader(Scenario s, uint32_t seed);

    // The answer to one request, or nothing when it is not for this reader.
    std::optional<Frame> handle(const Frame &req);
    // One round of unsolicited reports (active mode, or trigger mode while
    // triggered); nowMs is a monotonic clock for the filtering time.
    std::vector<Frame> activeRound(long long nowMs);
    void trigger(long long nowMs);
    bool reporting(long long nowMs) const;

    const ReaderState &state() const { return s_.reader; }
    const Scenario &scenario() const { return s_; }
    Scenario &scenario() { return s_; }
    double channelMHz(int channel) const;

private:
    using Status = uint8_t;
    struct Cursor;
    struct Selector;
    struct Catch;

    Frame answer(uint8_t cmd, Status st, const Bytes &data = {}) const;
    Frame tagError(uint8_t cmd, uint8_t code) const;
    double inventoryMHz();
    bool answers(const Antenna &a, double mhz);
    std::vector<Gen2Tag *> visible();
    Gen2Tag *select(const Selector &sel);
    Gen2Tag *addressed(const Selector &sel, Status &refusal);
    std::vector<Gen2Tag *> answering();
    bool reachable(const Antenna &a) const;
    Iso6BTag *find6B(const Bytes &id);
    Catch cut(const std::vector<size_t> &sizes, size_t room) const;

    Frame reader(const Frame &req);
    Frame gen2(const Frame &req);
    Frame iso6b(const Frame &req);
    Frame inventoryG2(const Frame &req, Cursor &c);
    void moveConveyor();
    Frame memoryOp(const Frame &req, Cursor &c);

    Scenario s_;
    std::mt19937 rng_;
    long long triggeredUntil_ = -1;
    size_t nextGen2_ = 0, next6B_ = 0;                  // where a cut-short inventory goes on
    std::vector<std::pair<Bytes, long long>> lastSeen_; // filtering time
};

} // namespace readersim
