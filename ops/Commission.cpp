/*
 * Commissions tags one at a time. Each new tag gets a serial and its EPC from a plan. The EPC is
 * written, read back together with the TID, and then optionally given an access password and an
 * EPC lock, and every step is journaled so an interrupted run resumes. planOf and listPlan turn
 * user text into an EpcPlan, whose epcAt yields the EPC for a serial. Journal replays its
 * JSON-lines file through take() when opened, then appends each record to disk with fsync before
 * updating the same in-memory state: state per TID, the finished count and the next serial.
 * Encoder::step is one pass: find exactly one tag, journal "started", write, verify, set the
 * password, lock, then journal "ok" or the failure.
 */
#include "Commission.h"

#include "CmdLog.h"
#include "Zerbolt_DLL_Head.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

namespace commission {

const QString kStarted = QStringLiteral("started");
const QString kOk = QStringLiteral("ok");
const QString kWriteFailed = QStringLiteral("write failed");
const QString kVerifyFailed = QStringLiteral("verify failed");
const QString kPasswordFailed = QStringLiteral("password failed");
const QString kLockFailed = QStringLiteral("lock failed");

// Uppercase, with no separators. Journal TIDs and EPCs are compared as these strings, so both
// sides must be built this way.
QString hex(const QByteArray &b) { return QString::fromLatin1(b.toHex().toUpper()); }
QString hex(const tagcore::Bytes &b)
{
    // fromRawData does not copy, so the view lives only for this call, while b is alive.
    return hex(QByteArray::fromRawData(reinterpret_cast<const char *>(b.data()), int(b.size())));
}

namespace {

tagcore::Bytes bytesOf(const QByteArray &b) { return tagcore::Bytes(b.begin(), b.end()); }

// Whole words of hexadecimal digits, 1 to 15 words, as Write EPC takes them.
bool epcText(const QString &text, QByteArray *out)
{
    const int n = int(text.size());
    // Rejects empty text, partial words and text longer than Write EPC accepts. Example:
    // "E2801160" is two words, and "E28011" fails because 6 % 4 != 0.
    if (n == 0 || n % 4 || n > tagcore::kMaxWriteEpcDigits)
        return false;
    for (QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return false;
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}

QString now()
{
    const QDateTime t = QDateTime::currentDateTime();
    // Fixing the current offset makes the ISO text carry it as +hh:mm, with milliseconds.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

QByteArray EpcPlan::epcAt(uint64_t serial, QString *error) const
{
    switch (kind) {
    case Gs1: {
        // The fields are copied, so each serial is encoded without changing the plan.
        gs1::Fields f = fields;
        f.serial = QString::number(serial);
        const gs1::Encoded e = gs1::encode(f);
        // On failure the error is set and the returned EPC is empty; step treats an empty EPC as
        // the plan's end.
        if (!e.ok())
            *error = e.error;
        return e.epc;
    }
    case Hex: {
        QByteArray epc = firstEpc;
        uint64_t carry = serial;
        // Adds serial to firstEpc as one big-endian number, byte by byte from the last byte. sum
        // is at most 510, so sum >> 8 carries 0 or 1. Example: a last byte of 0xFF plus serial 2
        // gives 0x101, which stores 0x01 and carries 1 into the byte before it.
        for (int i = int(epc.size()) - 1; i >= 0 && carry; --i) {
            const uint64_t sum = uint8_t(epc[i]) + (carry & 0xFF);
            epc[i] = char(sum & 0xFF);
            carry = (carry >> 8) + (sum >> 8);
        }
        // A carry left over after the first byte means the number overflowed the EPC's length. No
        // EPC is returned instead of wrapping around to a lower one.
        if (carry) {
            *error = QStringLiteral("counting up from %1 has no EPC %2 steps on").arg(hex(firstEpc)).arg(serial);
            return QByteArray();
        }
        return epc;
    }
    case List:
        // For a list, the serial is the list index, so the list runs out after size() serials.
        if (serial < list.size())
            return list[size_t(serial)];
        *error = QStringLiteral("the list has no EPC left (%1 EPCs)").arg(list.size());
        return QByteArray();
    }
    return QByteArray();
}

// *error is written only on failure, so the caller must pass it in empty and test it afterwards.
// Scheme names are trimmed and compared without case.
EpcPlan planOf(const PlanText &t, QString *error)
{
    EpcPlan p;
    const QString scheme = t.scheme.trimmed().toLower();
    if (scheme == QLatin1String("hex")) {
        p.kind = EpcPlan::Hex;
        // The hex scheme checks only firstEpc; serials then count up from it in epcAt.
        if (!epcText(t.firstEpc.trimmed(), &p.firstEpc))
            *error = QStringLiteral("first EPC '%1' must be 1 to 15 words of four hexadecimal digits").arg(t.firstEpc);
        return p;
    }
    if (scheme != QLatin1String("sgtin-96") && scheme != QLatin1String("sgtin")) {
        *error = QStringLiteral("scheme '%1' must be sgtin-96 or hex").arg(t.scheme);
        return p;
    }
    p.kind = EpcPlan::Gs1;
    p.fields.scheme = gs1::Scheme::Sgtin96;
    p.fields.companyPrefix = t.companyPrefix.trimmed();
    p.fields.reference = t.itemReference.trimmed();
    const QString filter = t.filter.trimmed();
    // Only a single digit is accepted; anything else becomes -1 and is refused below.
    p.fields.filter = filter.size() == 1 && filter[0].isDigit() ? filter.toInt() : -1;
    if (p.fields.filter < 0 || p.fields.filter > 7) {
        *error = QStringLiteral("filter '%1' is not 0 to 7").arg(t.filter);
        return p;
    }
    const QString first = t.firstSerial.trimmed();
    // toULongLong gives 0 for text that is not a number. The encode below still checks the text
    // itself, so that case is reported.
    p.firstSerial = first.toULongLong();
    gs1::Fields f = p.fields;
    f.serial = first; // the codec names what is wrong with it, or with the rest
    const gs1::Encoded e = gs1::encode(f);
    if (!e.ok())
        *error = e.error.startsWith(QLatin1String("serial")) ? QLatin1String("first ") + e.error : e.error;
    return p;
}

EpcPlan listPlan(const QByteArray &text, QString *error, int maxLines)
{
    EpcPlan p;
    p.kind = EpcPlan::List;
    // trimmed() below removes a trailing '\r' too, so files with CR LF line ends parse.
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines[i]).trimmed();
        // Blank lines and lines starting with '#' are skipped but still counted, so the line
        // numbers in errors match the file.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QByteArray epc;
        // A line over 64 characters gets "..." added, which epcText always rejects. A long line is
        // therefore refused, and the error quotes only its first 64 characters.
        if (!epcText(line.size() > 64 ? line.left(64) + QStringLiteral("...") : line, &epc)) {
            *error = QStringLiteral("line %1: '%2' is no EPC of 1 to 15 words of four hexadecimal digits")
                         .arg(i + 1)
                         .arg(line.left(64));
            return p;
        }
        // The limit is checked only after the line parsed, so any EPC past maxLines fails with
        // this error.
        if (int(p.list.size()) >= maxLines) {
            *error = QStringLiteral("more than %1 EPCs").arg(maxLines);
            return p;
        }
        p.list.push_back(epc);
    }
    // An input with only comments or blank lines is refused.
    if (p.list.empty())
        *error = QStringLiteral("the list holds no EPC");
    return p;
}

QByteArray journalLine(const Record &r)
{
    QJsonObject o{{QStringLiteral("tid"), r.tid},
                  {QStringLiteral("old_epc"), r.oldEpc},
                  {QStringLiteral("epc"), r.epc},
                  {QStringLiteral("uri"), r.uri},
                  {QStringLiteral("serial"), qint64(r.serial)},
                  {QStringLiteral("result"), r.result},
                  {QStringLiteral("time"), r.time}};
    if (!r.detail.isEmpty())
        o.insert(QStringLiteral("detail"), r.detail);
    // Compact JSON keeps each record on one line, which Journal::open splits on.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// --- Journal -------------------------------------------------------------------

QString Journal::open(const QString &path)
{
    // A missing file skips the replay, and the append open below creates it.
    file_.setFileName(path);
    qint64 whole = -1; // the length without a cut-off last line
    if (file_.exists()) {
        if (!file_.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(path, file_.errorString());
        // The size is checked before reading, so an oversized file is refused without being
        // loaded.
        if (file_.size() > kMaxBytes)
            return QStringLiteral("%1: larger than %2 MiB, no journal of ours").arg(path).arg(kMaxBytes >> 20);
        // The read is capped at kMaxBytes + 1 in case the file grew after the size check.
        const QByteArray all = file_.read(kMaxBytes + 1);
        file_.close();
        const QList<QByteArray> lines = all.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray &line = lines[i];
            if (line.trimmed().isEmpty())
                continue;
            // A line cut off by a crash has no line break after it: it never
            // counted, and goes, so the next line starts a line of its own.
            if (i == lines.size() - 1) {
                // The file is cut back to where this line starts. A file that ends in '\n' has an
                // empty last piece, which is skipped above, so whole stays -1 and nothing is cut.
                whole = all.size() - line.size();
                break;
            }
            const auto bad = [&](const char *why) {
                return QStringLiteral("%1 line %2: %3").arg(path).arg(i + 1).arg(QLatin1String(why));
            };
            if (line.size() > kMaxLine)
                return bad("longer than 4096 bytes");
            QJsonParseError e;
            const QJsonDocument d = QJsonDocument::fromJson(line, &e);
            const QJsonObject o = d.object();
            // tid and result must be strings, and serial a whole number that is not negative
            // (toInteger gives -1 for a fraction). epc and old_epc are optional and read as empty
            // when missing.
            if (!d.isObject() || !o.value(QStringLiteral("tid")).isString()
                || !o.value(QStringLiteral("result")).isString() || !o.value(QStringLiteral("serial")).isDouble()
                || o.value(QStringLiteral("serial")).toInteger(-1) < 0)
                return bad("no journal record (tid, serial, result)");
            Record r;
            r.tid = o.value(QStringLiteral("tid")).toString();
            r.epc = o.value(QStringLiteral("epc")).toString();
            r.oldEpc = o.value(QStringLiteral("old_epc")).toString();
            r.serial = uint64_t(o.value(QStringLiteral("serial")).toInteger());
            r.result = o.value(QStringLiteral("result")).toString();
            take(r);
        }
    }
    // The cut-off tail is removed before the file is opened for append, so the next record starts
    // on a line of its own.
    if ((whole >= 0 && !file_.resize(whole)) || !file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("%1: %2").arg(path, file_.errorString());
    return QString();
}

void Journal::take(const Record &r)
{
    // The first record of a TID creates its entry.
    TagState &t = tags_[r.tid];
    const bool was = t.finished;
    // Only a "started" record sets the serial and EPCs. Failure and ok records leave them as the
    // started record set them.
    if (r.result == kStarted) {
        t.serial = r.serial;
        t.epc = r.epc;
        t.oldEpc = r.oldEpc;
    }
    // finished stays set once an ok record arrives, and finished_ counts each TID once, however
    // many ok records it has.
    t.finished = t.finished || r.result == kOk;
    finished_ += t.finished && !was;
    // next_ becomes one past the highest serial seen in any record, not only in started ones.
    if (!next_ || r.serial >= *next_)
        next_ = r.serial + 1;
}

QString Journal::append(const Record &r)
{
    const QByteArray line = journalLine(r);
    // The record reaches the disk (write, flush, fsync) before take() updates memory, so memory
    // never holds a step the file lacks. A failed write returns the error and leaves the state
    // unchanged.
    if (!file_.isOpen() || file_.write(line) != line.size() || !file_.flush() || ::fsync(file_.handle()) != 0)
        return QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    take(r);
    return QString();
}

const Journal::TagState *Journal::tag(const QString &tid) const
{
    const auto at = tags_.find(tid);
    return at == tags_.end() ? nullptr : &at->second;
}

// --- Encoder -------------------------------------------------------------------

Encoder::Encoder(LinkState &link, Options o, Journal &journal)
    : l_(link), o_(std::move(o)), journal_(journal), reply_(NORVEX_INVENTORY_BUF)
{
    // Resumes after the highest journaled serial, or at the plan's first serial if that is higher.
    // An empty journal gives 0, so plan.first() applies.
    next_ = std::max(o_.plan.first(), journal_.nextSerial().value_or(0));
}

std::optional<std::vector<tagcore::Bytes>> Encoder::inventory(const tagcore::Tid &tid, QString *error)
{
    const gen2ops::InventoryReply r = gen2ops::inventory(l_, tid, reply_);
    // A reply without records, such as a failed inventory, becomes the Query Tag log line as the
    // error.
    if (!r.carriesRecords) {
        *error = cmdlog::lineText(gen2ops::kQueryTag, r.code, -1);
        return std::nullopt;
    }
    std::vector<tagcore::Bytes> records =
        tagcore::inventoryRecords(reply_.data(), int(reply_.size()), r.total, r.count);
    for (tagcore::Bytes &b : records)
        b.erase(b.begin()); // the length byte
    return records;
}

Event Encoder::fail(Record r, const QString &result, const ops::CommandResult &call)
{
    r.result = result;
    r.detail = call.text.trimmed();
    r.time = now();
    // Failures are counted only in memory. The journal replay does not rebuild them, so after a
    // restart each tag gets o_.attempts tries again.
    ++failures_[r.tid];
    const QString written = journal_.append(r);
    // A failed journal write ends the run and reports Error instead of Failed.
    if (!written.isEmpty()) {
        over_ = true;
        return {Event::Error, written, r};
    }
    return {Event::Failed, QString(), r};
}

Event Encoder::finish(Record r)
{
    r.result = kOk;
    r.time = now();
    const QString written = journal_.append(r);
    // The ok record is what marks a tag finished. If it cannot be written, the run ends, and a
    // later run resumes the tag from its started record.
    if (!written.isEmpty()) {
        over_ = true;
        return {Event::Error, written, r};
    }
    return {Event::Written, QString(), r};
}

// Read back through the new EPC: the EPC words, and the TID, so a write that
// reached another tag than the one whose TID was read is caught too.
ops::CommandResult Encoder::verify(const tagcore::Bytes &epc, const QString &tid)
{
    const auto differs = [](const QString &text) {
        ops::CommandResult r;
        // The low byte 0xFF is not 0, so ok() is false without any library code being involved.
        r.code = -1; // answered, but not with what was written
        r.text = text;
        return r;
    };
    gen2ops::MemoryRequest read;
    read.tag.epc = epc;
    read.password = o_.password;
    read.bank = tagcore::EpcBank;
    // Word 2 is where the EPC starts in the Gen-2 EPC bank, after the CRC and PC words. count is
    // in 16-bit words.
    read.wordPtr = 2;
    read.count = uint8_t(epc.size() / 2);
    const gen2ops::ReadResult words = gen2ops::read(l_, read);
    if (!words.ok())
        return words;
    if (words.data != epc)
        return differs(QStringLiteral("the EPC read back as %1").arg(hex(words.data)));
    read.bank = tagcore::TidBank;
    // The TID is read with the same address and length the inventory used, so its hex text is
    // comparable with r.tid.
    read.wordPtr = o_.tid.adr;
    read.count = o_.tid.len;
    const gen2ops::ReadResult id = gen2ops::read(l_, read);
    if (!id.ok())
        return id;
    if (hex(id.data) != tid)
        return differs(QStringLiteral("the tag with the new EPC has TID %1").arg(hex(id.data)));
    return {};
}

Event Encoder::step()
{
    // Once over_ is set, every later call returns Done at once.
    if (over_)
        return {Event::Done, QString(), {}};
    // A count of 0 sets no limit.
    if (o_.count > 0 && journal_.finished() >= o_.count) {
        over_ = true;
        return {Event::Done, QString(), {}};
    }
    QString error;
    const auto single = [](size_t n) {
        Event e{Event::Waiting,
                n == 0 ? QStringLiteral("No tag in the field")
                       : QStringLiteral("%1 tags in the field: waiting until one is left").arg(n),
                {}};
        e.emptyField = n == 0;
        return e;
    };
    // The first inventory reads TIDs. Encoding goes ahead only when exactly one tag answers, so
    // the write cannot reach a second tag.
    const auto tids = inventory(o_.tid, &error);
    if (!tids) {
        over_ = true;
        return {Event::Error, error, {}};
    }
    if (tids->size() != 1)
        return single(tids->size());
    Record r;
    r.tid = hex(tids->front());
    const Journal::TagState *known = journal_.tag(r.tid);
    if (known && known->finished)
        return {Event::Waiting,
                QStringLiteral("Tag %1 is encoded (EPC %2): waiting for the next one").arg(r.tid, known->epc),
                {}};
    // A tag that reached o_.attempts failures is left alone until it leaves the field and another
    // one comes in.
    if (failures_[r.tid] >= o_.attempts)
        return {Event::Waiting,
                QStringLiteral("Tag %1 failed %2 times: take it out of the field").arg(r.tid).arg(o_.attempts),
                {}};
    // A second inventory without TID gives the tag's current EPC. The tag count is checked again
    // because tags may have moved in or out since the first one.
    const auto epcs = inventory({}, &error);
    if (!epcs) {
        over_ = true;
        return {Event::Error, error, {}};
    }
    if (epcs->size() != 1)
        return single(epcs->size());
    const QString current = hex(epcs->front());

    QByteArray epc;
    if (known) {
        // Given its serial before: by an earlier attempt, or a run that ended mid-tag.
        r.serial = known->serial;
        r.epc = known->epc;
        r.oldEpc = known->oldEpc;
        epc = QByteArray::fromHex(r.epc.toLatin1());
        // The detail compares the tag's EPC with the journaled new and old EPCs to tell how far
        // the earlier attempt got.
        r.detail = current == r.epc ? QStringLiteral("resumed: the EPC was written before, verified now")
            : current == r.oldEpc   ? QStringLiteral("resumed: the EPC was not written before")
                                    : QStringLiteral("resumed: an interrupted write had left EPC %1").arg(current);
    } else {
        epc = o_.plan.epcAt(next_, &error);
        // An empty EPC means the plan has run out or cannot encode this serial. The run ends as
        // Done, with the reason as its text.
        if (epc.isEmpty()) {
            over_ = true;
            return {Event::Done, error, {}};
        }
        // The serial is used up here, before the write, so a failed attempt does not hand the same
        // serial to another tag; the tag keeps it through its journal entry.
        r.serial = next_++;
        r.epc = hex(epc);
        r.oldEpc = current;
    }
    r.uri = gs1::uriOf(epc);
    // The started record of a new tag is journaled before anything is written to the tag. A crash
    // after the write then resumes with the same serial and EPC.
    if (!known) {
        r.result = kStarted;
        r.time = now();
        const QString written = journal_.append(r);
        if (!written.isEmpty()) {
            over_ = true;
            return {Event::Error, written, r};
        }
    }
    const tagcore::Bytes epcBytes = bytesOf(epc);
    // The write is skipped when the tag already carries the new EPC, as on a resume. The verify
    // still runs.
    if (current != r.epc) {
        const ops::CommandResult w = gen2ops::writeEpc(l_, epcBytes, o_.password);
        if (!w.ok())
            return fail(r, kWriteFailed, w);
    }

    const ops::CommandResult back = verify(epcBytes, r.tid);
    // A failed verify is journaled as a failure, and the next attempt starts again from the
    // inventories.
    if (!back.ok())
        return fail(r, kVerifyFailed, back);

    // The lock uses the new access password once one was written, since the old one no longer
    // opens the tag.
    gen2ops::Password lockPassword = o_.password;
    if (o_.newPassword) {
        gen2ops::MemoryRequest pw;
        pw.tag.epc = epcBytes;
        pw.password = o_.password;
        pw.bank = tagcore::Reserved;
        // In the Gen-2 Reserved bank the access password starts at word 2, after the kill
        // password.
        pw.wordPtr = 2;
        pw.data.assign(o_.newPassword->begin(), o_.newPassword->end());
        const ops::CommandResult w = gen2ops::write(l_, pw, false);
        if (!w.ok())
            return fail(r, kPasswordFailed, w);
        lockPassword = *o_.newPassword;
    }
    if (o_.lockState) {
        tagcore::TagSelector tag;
        tag.epc = epcBytes;
        // The lock is addressed by the new EPC, which the verify has just confirmed.
        const ops::CommandResult k = gen2ops::lock(l_, tag, tagcore::EpcMemory, *o_.lockState, lockPassword);
        if (!k.ok())
            return fail(r, kLockFailed, k);
    }
    // Only after every optional step succeeded is the ok record written.
    return finish(r);
}

} // namespace commission
