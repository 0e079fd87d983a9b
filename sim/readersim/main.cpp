// orvane-readersim: a simulated reader on TCP and/or a pseudo-terminal.
// See sim/scenarios/README.md for the command line, the control commands and
// the scenario format.
#include "core/reader.h"
#include "frame.h"
#include "line_speed.h"
#include "PackageVersion.h"
#include "protocol.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace readersim;
using norvex::Bytes;
using norvex::Frame;

namespace {

// Set by SIGINT, SIGTERM or the quit command; the main loop checks it once per pass, and ppoll is
// interrupted by the signal so the loop ends promptly.
volatile sig_atomic_t stopping = 0;
constexpr long long kSilenceNs = 200'000'000; // inside a frame, this long quiet means it was cut
void onSignal(int) { stopping = 1; }

// Steady-clock nanoseconds; every due time and line time in this file uses this clock, and the
// reader gets it divided down to milliseconds.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An armed fault: count is how many more frames it damages, cmd picks which ones, and ms is used
// only by delay, split and drip.
struct Fault {
    std::string kind; // silent badcrc truncate badlen delay split garbage disconnect stray drip
    int count = 1;
    int cmd = -1; // -1: any answer; 0xE0 targets unsolicited reports
    int ms = 0;
};

// One piece of output not to be written before due; a partial write leaves the unwritten tail
// here.
struct Chunk {
    long long due;
    Bytes bytes;
    bool closeAfter = false;
    bool reportEnd = false; // the last byte of an undamaged report
};

// One client line. Bytes go through rx into pending requests, each stamped with the time it is
// whole on the line, and answers wait in out until due. The two line-free times carry pacing from
// one frame to the next. A pty connection is never marked dead.
struct Conn {
    int fd = -1;
    bool pty = false;
    std::string name;
    norvex::FrameReader rx;
    std::deque<Chunk> out;
    std::deque<std::pair<long long, Frame>> pending; // requests, when they are whole on the line
    long long rxLineFree = 0, txLineFree = 0;
    long long lastRx = 0;
    bool dead = false;
};

struct Options {
    std::vector<std::string> tcp;
    bool pty = false;
    std::string ptyLink;
    bool pace = false;
    bool echo = false;
    bool control = false;
    std::string scenario;
    uint32_t seed = 1;
    std::vector<Fault> faults;
};

speed_t speedFor(int code) { return norvex::termiosSpeed(norvex::baudForCode(code)); }

// Example: "delay,count=2,cmd=01" arms a delay for the next two answers to command 0x01, waiting
// 3000 ms since no ms was given.
Fault parseFault(const std::string &text)
{
    // KIND[,count=N][,cmd=HEX][,ms=N]  or the same with blanks
    Fault f;
    std::string s = text;
    for (auto &c : s)
        if (c == ',')
            c = ' ';
    std::istringstream in(s);
    in >> f.kind;
    static const char *kinds[] = {"silent", "badcrc",  "truncate",   "badlen", "delay",
                                  "split",  "garbage", "disconnect", "stray",  "drip"};
    bool known = false;
    for (const char *k : kinds)
        known = known || f.kind == k;
    if (!known)
        throw std::runtime_error("unknown fault " + f.kind);
    std::string kv;
    while (in >> kv) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos)
            throw std::runtime_error("fault option needs key=value: " + kv);
        const std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
        if (k == "count")
            f.count = std::stoi(v);
        else if (k == "cmd")
            f.cmd = static_cast<int>(std::stoul(v, nullptr, 16));
        else if (k == "ms")
            f.ms = std::stoi(v);
        else
            throw std::runtime_error("unknown fault option " + k);
    }
    // A delay, split or drip with no ms gets 3000, 2 or 30 ms.
    if (f.kind == "delay" && f.ms == 0)
        f.ms = 3000;
    if (f.kind == "split" && f.ms == 0)
        f.ms = 2;
    if (f.kind == "drip" && f.ms == 0)
        f.ms = 30;
    return f;
}

class Sim {
public:
    // opt_ is declared before reader_ and rng_, so it is built first and opt_.seed is ready for
    // both; the fault generator is seeded apart from the reader's.
    Sim(Options o, Scenario s) : opt_(std::move(o)), reader_(std::move(s), opt_.seed), rng_(opt_.seed ^ 0x5EED)
    {
        faults_ = opt_.faults;
    }
    int run();

private:
    bool listenTcp(const std::string &endpoint);
    bool openPty();
    void accept(int lfd);
    void readFrom(Conn &c, long long now);
    void takeFrames(Conn &c, long long now, bool silence);
    void process(Conn &c, const Frame &req, long long at);
    void emit(Conn &c, Bytes frame, long long at, int cmd, bool report);
    void flush(Conn &c, long long now);
    void control(const std::string &line);
    bool rateMatches();
    // Ten bits a byte (start, eight data, stop): at 115200 baud that is 86 805 ns, about 87 us.
    long long byteNs() const { return 10'000'000'000LL / norvex::baudForCode(reader_.state().baud); }

    Options opt_;
    Reader reader_;
    std::mt19937 rng_;
    std::vector<Fault> faults_;
    std::vector<int> listeners_;
    std::vector<std::unique_ptr<Conn>> conns_;
    int ptySlave_ = -1;
    std::string stdinBuf_;
    long long nextRound_ = 0;
    // What went out, for `counts`: reports written whole, reports dropped
    // because nobody read the line, Gen-2 inventory answers and their records.
    long long reportsSent_ = 0, reportsDropped_ = 0, inventories_ = 0, records_ = 0, requests_ = 0;
};

bool Sim::listenTcp(const std::string &endpoint)
{
    // The last colon splits host from port.
    const auto colon = endpoint.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "readersim: --tcp wants HOST:PORT\n";
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(endpoint.substr(colon + 1))));
    if (inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &a.sin_addr) != 1) {
        std::cerr << "readersim: bad address " << endpoint << "\n";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
        std::cerr << "readersim: cannot listen on " << endpoint << ": " << std::strerror(errno) << "\n";
        close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    // Asks the kernel for the bound address, so port 0 reports the port it chose on the "ready"
    // line.
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    char host[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    listeners_.push_back(fd);
    std::printf("ready tcp %s:%d\n", host, ntohs(a.sin_port));
    return true;
}

bool Sim::openPty()
{
    // The master is non-blocking like the sockets, so the loop never stalls on it.
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) {
        std::cerr << "readersim: no pseudo-terminal: " << std::strerror(errno) << "\n";
        return false;
    }
    const std::string path = ptsname(m);
    // Holding the slave open keeps the master from hanging up between the
    // library's opens, and lets us read the line settings it chose.
    ptySlave_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The line starts raw at the reader's rate, so rateMatches succeeds until the client picks a
    // different speed.
    termios t{};
    tcgetattr(ptySlave_, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, speedFor(reader_.state().baud));
    cfsetospeed(&t, speedFor(reader_.state().baud));
    tcsetattr(ptySlave_, TCSANOW, &t);
    auto c = std::make_unique<Conn>();
    c->fd = m;
    c->pty = true;
    c->name = path;
    conns_.push_back(std::move(c));
    std::string line = "ready pty " + path;
    if (!opt_.ptyLink.empty()) {
        // Any old file at the link path is removed first so symlink can create it again.
        unlink(opt_.ptyLink.c_str());
        if (symlink(path.c_str(), opt_.ptyLink.c_str()) != 0) {
            std::cerr << "readersim: cannot link " << opt_.ptyLink << ": " << std::strerror(errno) << "\n";
            return false;
        }
        line += " link " + opt_.ptyLink;
    }
    std::printf("%s\n", line.c_str());
    return true;
}

// A pty has no real speed; the reader answers only when the speed the
// library set on the line is the reader's own.
bool Sim::rateMatches()
{
    // If the slave's settings cannot be read, frames are accepted.
    termios t{};
    if (tcgetattr(ptySlave_, &t) != 0)
        return true;
    return cfgetospeed(&t) == speedFor(reader_.state().baud);
}

void Sim::accept(int lfd)
{
    // Accepts until the queue is empty (accept4 fails with EAGAIN), so one POLLIN takes in every
    // waiting client.
    for (;;) {
        const int fd = accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int one = 1;
        // TCP_NODELAY sends each small answer at once rather than waiting to batch it.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        c->name = "tcp";
        conns_.push_back(std::move(c));
    }
}

void Sim::readFrom(Conn &c, long long now)
{
    uint8_t buf[8192];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    // End of file or a hard error ends a TCP link; EIO or EOF on a pty only means no client has
    // the slave open right now, so the line stays.
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EIO))
            c.dead = !c.pty;
        return;
    }
    c.lastRx = now;
    // With pacing a byte is in only once it is off the line.
    if (opt_.pace)
        c.rxLineFree = std::max(c.rxLineFree, now) + n * byteNs();
    if (opt_.echo) {
        // Echoed bytes are queued with cmd -2, which no fault matches, and are never parsed as
        // requests.
        emit(c, Bytes(buf, buf + n), opt_.pace ? c.rxLineFree : now, -2, false);
        return;
    }
    c.rx.feed(buf, static_cast<size_t>(n));
    takeFrames(c, now, false);
}

// Whole frames become requests; after a silence a false start is given up.
void Sim::takeFrames(Conn &c, long long now, bool silence)
{
    // salvage is only tried once, on the first pass after a silence; then plain next takes any
    // frames that follow.
    Frame f;
    while (silence ? c.rx.salvage(f) : c.rx.next(f)) {
        silence = false;
        if (c.pty && !rateMatches()) {
            std::fprintf(stderr, "readersim: frame at the wrong rate ignored\n");
            continue;
        }
        // A paced request is due once its last byte is off the line, never before now.
        c.pending.emplace_back(opt_.pace ? std::max(c.rxLineFree, now) : now, std::move(f));
    }
}

// Runs one request through the reader and queues the answer; requests the reader ignores answer
// nothing.
void Sim::process(Conn &c, const Frame &req, long long at)
{
    // The answer to a rate change still goes out at the old rate.
    const uint8_t before = reader_.state().baud;
    ++requests_;
    std::optional<Frame> ans = reader_.handle(req);
    if (!ans)
        return;
    const uint8_t after = reader_.state().baud;
    // The baud is set back to the old value only while emit paces the answer, then the new rate is
    // restored.
    reader_.scenario().reader.baud = before;
    if (req.cmd == norvex::cmd::InventoryG2 && ans->payload.size() >= 3) {
        ++inventories_;
        // Payload bytes 1 and 2 hold the record count low byte first, so 0x03 0x00 adds 3.
        records_ += ans->payload[1] | ans->payload[2] << 8;
    }
    emit(c, norvex::encode(*ans), at, req.cmd, false);
    reader_.scenario().reader.baud = after;
}

// Queues a frame, applying the first armed fault that matches it.
void Sim::emit(Conn &c, Bytes frame, long long at, int cmd, bool report)
{
    // Only the first fault in list order applies. A fault with a cmd matches only that command,
    // 0xE0 included for reports; a fault with no cmd matches every answer but never a report.
    Fault *f = nullptr;
    if (cmd != -2)
        for (auto &x : faults_)
            if (x.count > 0 && (x.cmd == cmd || (x.cmd == -1 && !report))) {
                f = &x;
                break;
            }
    std::string kind;
    int ms = 0;
    if (f) {
        kind = f->kind;
        ms = f->ms;
        // kind and ms are copied before the fault may be erased, since erasing leaves f pointing
        // at a different element.
        if (--f->count == 0)
            faults_.erase(faults_.begin() + (f - faults_.data()));
        std::fprintf(stderr, "readersim: fault %s on command %02X\n", kind.c_str(), cmd & 0xFF);
    }
    bool closeAfter = false;
    long long gap = 0;
    if (kind == "silent")
        return;
    // Only a report that reaches the line undamaged counts as sent, through reportEnd on its last
    // byte.
    const bool whole = report && kind != "badcrc" && kind != "truncate" && kind != "disconnect";
    if (kind == "badcrc")
        frame.back() ^= 0x5A;
    if (kind == "truncate" || kind == "disconnect") {
        // Keeps half the frame but at least 4 bytes: a 10-byte frame becomes 5, a 6-byte one
        // becomes 4.
        frame.resize(std::max<size_t>(4, frame.size() / 2));
        closeAfter = kind == "disconnect" && !c.pty;
    }
    if (kind == "badlen") {
        // The answer is parsed and re-encoded with one extra zero byte in its payload, so it is
        // longer than the command's answer should be.
        Frame fr;
        norvex::parse(frame.data(), frame.size(), &fr);
        fr.payload.push_back(0x00);
        frame = norvex::encode(fr);
    }
    if (kind == "delay")
        at += ms * 1'000'000LL;
    if (kind == "split")
        gap = ms * 1'000'000LL;
    if (kind == "garbage") {
        // One to 24 random bytes, the first forced to the start byte.
        Bytes g(1 + rng_() % 24);
        for (auto &b : g)
            b = static_cast<uint8_t>(rng_());
        g[0] = norvex::kSof; // a false start the reader must get past
        frame.insert(frame.begin(), g.begin(), g.end());
    }
    if (kind == "stray")
        frame.insert(frame.begin(), norvex::kSof);
    if (kind == "drip") {
        // A head that claims 8192 bytes, then its bytes one every `ms`.
        c.out.push_back({at, Bytes{norvex::kSof, 0x00, 0x20}, false, false});
        // The zero bytes are queued before the real frame, which follows once the last one is due.
        for (size_t i = 0; i < norvex::kMaxBody + 2; ++i) {
            at += ms * 1'000'000LL;
            c.out.push_back({at, Bytes{0x00}, false, false});
        }
    }
    if (opt_.pace || gap) {
        // Each byte becomes its own chunk. With pacing, bytes are one byte time apart and start no
        // earlier than the line is free; split adds gap between bytes. Example: split with 2 ms
        // and no pacing sends byte i at at + 2 ms * i.
        const long long step = opt_.pace ? byteNs() : 0;
        long long t = std::max(at, opt_.pace ? c.txLineFree : at);
        for (size_t i = 0; i < frame.size(); ++i) {
            t += step + (i ? gap : 0);
            c.out.push_back({t, Bytes{frame[i]}, false, whole && i + 1 == frame.size()});
        }
        if (opt_.pace)
            c.txLineFree = t;
        c.out.back().closeAfter = closeAfter;
        return;
    }
    c.out.push_back({at, std::move(frame), closeAfter, whole});
}

void Sim::flush(Conn &c, long long now)
{
    // Writes due chunks in queue order; a partial write or EAGAIN leaves the rest for the next
    // POLLOUT or pass, and any other error ends a TCP link and drops its queue.
    while (!c.out.empty() && c.out.front().due <= now) {
        Chunk &ch = c.out.front();
        const ssize_t n = write(c.fd, ch.bytes.data(), ch.bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return;
            c.dead = !c.pty;
            c.out.clear();
            return;
        }
        ch.bytes.erase(ch.bytes.begin(), ch.bytes.begin() + n);
        if (!ch.bytes.empty())
            return;
        const bool close = ch.closeAfter;
        reportsSent_ += ch.reportEnd;
        c.out.pop_front();
        // A disconnect fault closes the link only after the last byte of its cut frame is written.
        if (close) {
            c.dead = true;
            return;
        }
    }
}

// Handles one line from stdin; each reply is printed and flushed at once so a controlling process
// can wait for it, and any thrown error becomes an "error" line rather than ending the simulator.
void Sim::control(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    try {
        if (word == "fault") {
            std::string rest;
            std::getline(in, rest);
            faults_.push_back(parseFault(rest));
            std::printf("ok fault %s\n", faults_.back().kind.c_str());
        } else if (word == "clear") {
            faults_.clear();
            std::printf("ok clear\n");
        } else if (word == "trigger") {
            reader_.trigger(nowNs() / 1'000'000);
            std::printf("ok trigger\n");
        } else if (word == "state") {
            const ReaderState &r = reader_.state();
            std::printf("state adr=%02X baud=%d power=%d maxfre=%02X minfre=%02X scan=%d mode=%d fhss=%d relay=%d\n",
                        r.adr, r.baud, r.power, r.maxfre, r.minfre, r.scanTime, r.workMode[0], r.fhss, r.relay);
        } else if (word == "counts") {
            // Only TCP links are counted; the pty is not.
            size_t links = 0;
            for (const auto &c : conns_)
                links += !c->pty;
            std::printf("counts links=%zu reports=%lld dropped=%lld inventories=%lld records=%lld requests=%lld\n",
                        links, reportsSent_, reportsDropped_, inventories_, records_, requests_);
        } else if (isFieldCommand(word)) {
            for (const std::string &l : fieldCommand(reader_.scenario(), line))
                std::printf("%s\n", l.c_str());
        } else if (word == "quit") {
            stopping = 1;
            std::printf("ok quit\n");
        } else if (!word.empty()) {
            std::printf("error unknown command %s\n", word.c_str());
        }
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
    }
    std::fflush(stdout);
}

// Opens every endpoint, then loops: handle due silences, requests and output, run an active round
// every 200 ms, drop dead links, then sleep in ppoll until the next due time or input. Returns 1
// if an endpoint cannot be opened.
int Sim::run()
{
    for (const auto &t : opt_.tcp)
        if (!listenTcp(t))
            return 1;
    if (opt_.pty && !openPty())
        return 1;
    if (opt_.pace)
        prctl(PR_SET_TIMERSLACK, 1UL); // byte times are 87 us at 115200: wake on time
    std::fflush(stdout);
    while (!stopping) {
        const long long now = nowNs();
        // Work that is due.
        for (auto &c : conns_) {
            // A frame left half-read for more than 200 ms of quiet is passed to salvage.
            if (now - c->lastRx > kSilenceNs && c->rx.midFrame())
                takeFrames(*c, now, true);
            // Requests go to the reader in arrival order, each only once it is due.
            while (!c->pending.empty() && c->pending.front().first <= now) {
                auto req = std::move(c->pending.front());
                c->pending.pop_front();
                process(*c, req.second, std::max(req.first, now));
            }
            flush(*c, now);
        }
        if (now >= nextRound_) {
            nextRound_ = now + 200'000'000LL;
            const auto reports = reader_.activeRound(now / 1'000'000);
            for (auto &c : conns_)
                if (c->out.size() < 4096) // nobody reads this line: drop
                    for (const auto &f : reports)
                        emit(*c, norvex::encode(f), now, norvex::cmd::ActiveReport, true);
                else
                    reportsDropped_ += static_cast<long long>(reports.size());
        }
        for (auto it = conns_.begin(); it != conns_.end();) {
            if ((*it)->dead) {
                close((*it)->fd);
                it = conns_.erase(it);
            } else {
                ++it;
            }
        }
        // Sleep until the next due item or input.
        long long next = nextRound_;
        for (auto &c : conns_) {
            if (c->rx.midFrame())
                next = std::min(next, c->lastRx + kSilenceNs + 1);
            if (!c->out.empty())
                next = std::min(next, c->out.front().due);
            if (!c->pending.empty())
                next = std::min(next, c->pending.front().first);
        }
        // The pollfd order is listeners, then connections, then stdin; the index walk after ppoll
        // depends on that order.
        std::vector<pollfd> fds;
        for (int l : listeners_)
            fds.push_back({l, POLLIN, 0});
        for (auto &c : conns_) {
            short ev = POLLIN;
            if (!c->out.empty() && c->out.front().due <= now)
                ev |= POLLOUT;
            fds.push_back({c->fd, ev, 0});
        }
        if (opt_.control)
            fds.push_back({0, POLLIN, 0});
        const long long wait = std::max(0LL, next - nowNs());
        timespec ts{static_cast<time_t>(wait / 1'000'000'000LL), static_cast<long>(wait % 1'000'000'000LL)};
        const int r = ppoll(fds.data(), fds.size(), &ts, nullptr);
        // A timeout or a signal only restarts the loop, which then checks stopping.
        if (r <= 0)
            continue;
        const long long t = nowNs();
        size_t i = 0;
        for (; i < listeners_.size(); ++i)
            if (fds[i].revents & POLLIN)
                accept(listeners_[i]);
        // Connections accepted in this pass come after the ones polled, so the walk is capped by
        // the entries built before ppoll.
        const size_t nconn = conns_.size() < fds.size() - i ? conns_.size() : fds.size() - i;
        for (size_t k = 0; k < nconn; ++k, ++i) {
            Conn &c = *conns_[k];
            if (fds[i].revents & POLLIN)
                readFrom(c, t);
            else if ((fds[i].revents & (POLLHUP | POLLERR)) && !c.pty)
                c.dead = true;
            if (fds[i].revents & POLLOUT)
                flush(c, t);
        }
        if (opt_.control && i < fds.size() && (fds[i].revents & (POLLIN | POLLHUP))) {
            char buf[1024];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n <= 0)
                break; // whoever controlled us has gone
            stdinBuf_.append(buf, static_cast<size_t>(n));
            size_t nl;
            // Only complete lines are acted on; a partial line stays in stdinBuf_ until its
            // newline arrives.
            while ((nl = stdinBuf_.find('\n')) != std::string::npos) {
                control(stdinBuf_.substr(0, nl));
                stdinBuf_.erase(0, nl + 1);
            }
        }
    }
    // Removes the pty link so no stale path points at a closed terminal.
    if (!opt_.ptyLink.empty())
        unlink(opt_.ptyLink.c_str());
    return 0;
}

void usage()
{
    std::puts("usage: orvane-readersim [--tcp HOST:PORT]... [--pty [--pty-link PATH]] [--pace]\n"
              "                        [--scenario FILE] [--seed N] [--fault FAULT]... [--echo] [--control]\n"
              "       orvane-readersim --version\n"
              "With no endpoint it serves TCP 127.0.0.1:6000. FAULT: KIND[,count=N][,cmd=HEX][,ms=N],\n"
              "KIND one of silent badcrc truncate badlen delay split garbage disconnect stray drip.");
}

} // namespace

// Parses options, loads the scenario and runs; a bad argument, fault or scenario exits with 2.
int main(int argc, char **argv)
{
    Options o;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::runtime_error(a + " needs a value");
                return argv[++i];
            };
            if (a == "--tcp")
                o.tcp.push_back(value());
            else if (a == "--pty")
                o.pty = true;
            else if (a == "--pty-link") {
                // --pty-link also turns on the pty.
                o.pty = true;
                o.ptyLink = value();
            } else if (a == "--pace")
                o.pace = true;
            else if (a == "--echo")
                o.echo = true;
            else if (a == "--control")
                o.control = true;
            else if (a == "--scenario")
                o.scenario = value();
            else if (a == "--seed")
                o.seed = static_cast<uint32_t>(std::stoul(value()));
            else if (a == "--fault") {
                Fault f = parseFault(value());
                // A fault given here arms at least once, even with count=0 or less.
                f.count = f.count > 0 ? f.count : 1;
                o.faults.push_back(f);
            } else if (a == "-h" || a == "--help") {
                usage();
                return 0;
            } else if (a == "--version") {
                std::printf("orvane-readersim %s\n", packageVersion());
                return 0;
            } else
                throw std::runtime_error("unknown argument " + a);
        }
        if (o.tcp.empty() && !o.pty)
            o.tcp.push_back("127.0.0.1:6000");
        Scenario s = o.scenario.empty() ? defaultScenario() : loadScenario(o.scenario);
        // With SIGPIPE ignored, writing to a closed socket fails with an error that flush handles,
        // rather than killing the process.
        signal(SIGPIPE, SIG_IGN);
        signal(SIGTERM, onSignal);
        signal(SIGINT, onSignal);
        // Line-buffered stdout lets a process reading the "ready" and reply lines see each one
        // when it is printed.
        setvbuf(stdout, nullptr, _IOLBF, 0);
        Sim sim(std::move(o), std::move(s));
        return sim.run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane-readersim: %s\n", e.what());
        return 2;
    }
}
