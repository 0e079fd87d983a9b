// Link table and the one request/response routine every function uses.
#pragma once

#include "../proto/frame.h"
#include "transport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace norvex {

struct Link {
    std::mutex io;
    std::unique_ptr<Transport> tr;
    FrameReader rx;
    Clock::time_point lastRx{};    // when bytes last came in
    std::deque<Bytes> unsolicited; // raw frames the reader sent by itself
    size_t unsolicitedBytes = 0;
    bool gone = false; // the peer closed or the line hung up: for good
    int scanTime = 10; // 100 ms units; learnt from the reader
    int tcpPort = 0;   // TCP links only
    // A request that got no answer may still be answered. Until owedUntil
    // an answer with this command is taken as that late one and dropped.
    int owedCmd = -1;
    uint8_t owedAdr = 0xFF; // the reader asked
    Clock::time_point owedUntil{};
};

// Handles: a serial link is its COM number (1..12). A TCP link gets
// kTcpHandleBase + n: above every TCP port number, so CloseNetPort can take
// either the handle or the port number without ambiguity.
constexpr int32_t kTcpHandleBase = 0x10000;

enum class Kind { Param, Tag, Inventory };

struct Answer {
    uint8_t status = 0;
    Bytes data; // payload after the status byte
};

class LinkTable {
public:
    static LinkTable &get();
    // 0 and the link, or 0x36 (closed COM port) / 0x37 (unknown handle).
    int32_t find(int32_t handle, std::shared_ptr<Link> &out);
    bool comOpen(int port);
    // Reserves COMn for the device: false when COMn is open or being opened,
    // or another COM port holds the same device. release() undoes a claim
    // whose open failed; takeCom ends it.
    bool claimCom(int port, const DeviceId &id);
    void releaseCom(int port);
    void putCom(int port, std::shared_ptr<Link> link);
    int32_t putTcp(std::shared_ptr<Link> link);
    std::shared_ptr<Link> takeCom(int port);
    // Removes the link with this handle, or every link to this TCP port.
    int takeTcp(int32_t handleOrPort);
    // An open that got no answer: its answer may still come on the line, to
    // the next link on this COM port at the same rate (bit/s).
    void setLateOpen(int port, Clock::time_point until, int bps);
    Clock::time_point lateOpen(int port, int bps);

private:
    std::mutex m_;
    std::shared_ptr<Link> com_[13];
    bool claimed_[13]{};
    DeviceId device_[13];
    Clock::time_point lateOpen_[13]{};
    int lateOpenBps_[13]{};
    std::deque<std::pair<int32_t, std::shared_ptr<Link>>> tcp_;
    int32_t nextTcp_ = kTcpHandleBase + 1;
};

// T: NORVEX_TIMEOUT_MS, 1..60000 ms, default 1000.
int baseDeadlineMs();
// D: the first byte of an answer is awaited this long after sending, for T.
int deadlineMs(const Link &link, Kind kind, int T);

// ReadActiveModeData waits this long for a report to begin, and returns
// within the bound whatever arrives: it stops reading at kActiveWorkMs, which
// leaves the rest for the last wait to end and the work after it.
constexpr int kActiveStartMs = 10;
constexpr int kActiveBoundMs = 100;
constexpr int kActiveWorkMs = 90;

// Sends one request and waits for its answer. 0 when a well-formed answer
// to this command arrived (its status is in ans), else 0x30, 0x31 or 0x32.
// Only an answer from *adr counts (any for FF; for WriteComAdr also the new
// address); *adr is rewritten with the answering reader's address.
// T: baseDeadlineMs(), when the caller has it (0: read it).
int32_t transact(Link &link, uint8_t *adr, uint8_t cmd, const Bytes &args, int deadlineMs, Answer &ans, int T = 0);

// Collects what the reader sent unasked (see kActiveBoundMs) and moves the
// oldest whole report into out (cap bytes); returns its size, 0 for none.
size_t takeUnsolicited(Link &link, uint8_t *out, size_t cap);

// The whole exchange of one library function: find the link, lock it, send,
// and check the answer. The reader's status is returned (0 when it is 0 and
// the answer carries exactly `expect` data bytes, 0x32 when it does not).
// Status 0xFC with the tag's code fills *tagErr when given; tagErr is set to
// -1 otherwise. after (optional) runs on the link, still locked, on status 0.
struct Request {
    uint8_t cmd;
    Bytes args;
    Kind kind = Kind::Param;
    long expect = 0; // data bytes of a successful answer; -1: any
    int32_t *tagErr = nullptr;
};
int32_t call(uint8_t *adr, int32_t handle, const Request &req, Answer &ans,
             const std::function<void(Link &, const Answer &)> &after = {});

} // namespace norvex
