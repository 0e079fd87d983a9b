// Commissioning a roll of Gen-2 tags, as orvane encode and the window's
// Encode dialog both run it: the single tag in the field is known by its TID,
// gets the next EPC of a plan (GS1 serials, hexadecimal counting, or a list),
// is read back, optionally gets an access password and an EPC lock, and one
// journal line per step is on disk before the next tag. The journal makes a
// resume exact: a TID seen before is skipped, a serial is never handed out
// twice, and a tag whose write was cut short gets the EPC it was given.
#pragma once
#include "Gen2Ops.h"
#include "Gs1Epc.h"
#include "LinkState.h"
#include "TagCore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace commission {

// Where the EPCs come from. A serial numbers them: the GS1 serial; for
// counting, the step from the first EPC; for a list, the line from 0.
struct EpcPlan {
    enum Kind { Gs1, Hex, List } kind = Gs1;
    gs1::Fields fields; // Gs1: every field but the serial
    uint64_t firstSerial = 0;
    QByteArray firstEpc;          // Hex
    std::vector<QByteArray> list; // List

    uint64_t first() const { return kind == Gs1 ? firstSerial : 0; }
    // The EPC of `serial`; empty with `error` set when the plan has none.
    QByteArray epcAt(uint64_t serial, QString *error) const;
};

// The plan's inputs, checked as either face takes them; each error names its
// field. A Gs1 plan is SGTIN-96 (its serial counts up from `firstSerial`).
struct PlanText {
    QString scheme = QStringLiteral("sgtin-96"); // sgtin-96 or hex
    QString companyPrefix, itemReference, filter = QStringLiteral("3"), firstSerial;
    QString firstEpc;
};
EpcPlan planOf(const PlanText &t, QString *error);
// A list of EPCs, one hexadecimal EPC a line (blank lines and # comments
// skipped), each whole words of at most 15; at most `maxLines` EPCs.
EpcPlan listPlan(const QByteArray &text, QString *error, int maxLines = 1000000);

// One line of the journal and one record of either face.
struct Record {
    QString tid, oldEpc, epc, uri;
    uint64_t serial = 0;
    QString result; // kStarted, kOk, or what failed
    QString detail; // the failed call's command-log text; a resume's note
    QString time;   // ISO 8601 with milliseconds and the UTC offset
};
extern const QString kStarted, kOk, kWriteFailed, kVerifyFailed, kPasswordFailed, kLockFailed;
QByteArray journalLine(const Record &r); // one JSON object and a line break

// The journal file: read whole at open (bounded), appended one flushed and
// synced line at a time.
class Journal {
public:
    // Empty on success; else why the file cannot be the journal (a line that is
    // no record, a file too large, no access).
    QString open(const QString &path);
    // Empty on success; else the write error (nothing further may be written).
    QString append(const Record &r);

    struct TagState {
        uint64_t serial = 0;
        QString epc, oldEpc;
        bool finished = false;
    };
    const TagState *tag(const QString &tid) const;
    long finished() const { return finished_; }
    // The serial after the largest given out, or nothing before the first.
    std::optional<uint64_t> nextSerial() const { return next_; }
    QString path() const { return file_.fileName(); }

    static constexpr qint64 kMaxBytes = 64 << 20;
    static constexpr int kMaxLine = 4096;

private:
    void take(const Record &r);

    QFile file_;
    std::map<QString, TagState> tags_;
    long finished_ = 0;
    std::optional<uint64_t> next_;
};

struct Options {
    EpcPlan plan;
    long count = 0;                               // finished tags, journal included, to end at; 0: no end
    tagcore::Tid tid{0x00, 0x06, 1};              // the TID part the inventory reads
    gen2ops::Password password{};                 // the tags' access password now
    std::optional<gen2ops::Password> newPassword; // written to reserved words 2-3
    std::optional<uint8_t> lockState;             // of the EPC bank (tagcore::LockState)
    int attempts = 3;                             // per tag and run, before it is left alone
};

// What one step came to.
struct Event {
    enum Kind {
        Waiting, // nothing written: `message` says why (no tag, two tags, a tag done)
        Written, // `record` finished
        Failed,  // `record` says what failed; the tag keeps its serial for a retry
        Done,    // `count` reached, or the plan has no EPC left (`message` says so)
        Error    // the reader does not answer as it should (`message`); nothing further
    } kind = Waiting;
    QString message;
    Record record;
    bool emptyField = false; // Waiting: no tag answered
};

class Encoder {
public:
    Encoder(LinkState &link, Options o, Journal &journal);
    // One round: an inventory, and when a single new tag answers, its whole
    // commissioning. Returns at once after Done or Error.
    Event step();
    long finished() const { return journal_.finished(); }
    uint64_t nextSerial() const { return next_; }

private:
    Event fail(Record r, const QString &result, const ops::CommandResult &call);
    Event finish(Record r);
    ops::CommandResult verify(const tagcore::Bytes &epc, const QString &tid);
    // The records of one inventory; nothing with `error` on a reader error.
    std::optional<std::vector<tagcore::Bytes>> inventory(const tagcore::Tid &tid, QString *error);

    LinkState &l_;
    Options o_;
    Journal &journal_;
    uint64_t next_ = 0;
    std::map<QString, int> failures_;
    std::vector<uint8_t> reply_;
    bool over_ = false;
};

QString hex(const QByteArray &b);
QString hex(const tagcore::Bytes &b);

} // namespace commission
