// The commissioning plan's inputs and counting, and the journal a resume
// trusts: records read back, a line cut off by a crash, lines that are none.
#include "ops/Commission.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace commission;

// Converts to std::string so gtest prints readable values in failures.
std::string str(const QString &s) { return s.toStdString(); }

// One row per bad field: each error names the offending value. The two valid rows expect an empty
// error, and "HEX" being accepted shows the scheme is matched without regard to case.
TEST(Commission, PlanInputsNameWhatIsWrong)
{
    const struct {
        PlanText text;
        const char *error;
    } cases[] = {
        {{"sgtin-198", "0614141", "812345", "3", "1000", ""}, "scheme 'sgtin-198' must be sgtin-96 or hex"},
        {{"sgtin-96", "06141", "812345", "3", "1000", ""}, "company prefix '06141' must be 6 to 12 digits"},
        {{"sgtin-96", "0614141", "8123", "3", "1000", ""},
         "item reference '8123' must be 6 digits with a 7-digit company prefix"},
        {{"sgtin-96", "0614141", "812345", "8", "1000", ""}, "filter '8' is not 0 to 7"},
        {{"sgtin-96", "0614141", "812345", "3", "01000", ""},
         "first serial '01000' must be a number from 0 to 274877906943 without leading zeros"},
        {{"sgtin-96", "0614141", "812345", "3", "274877906944", ""},
         "first serial '274877906944' must be a number from 0 to 274877906943 without leading zeros"},
        {{"hex", "", "", "", "", "E2001"}, "first EPC 'E2001' must be 1 to 15 words of four hexadecimal digits"},
        {{"hex", "", "", "", "", "E200XYZW"}, "first EPC 'E200XYZW' must be 1 to 15 words of four hexadecimal digits"},
        {{"sgtin-96", "0614141", "812345", "3", "1000", ""}, ""},
        {{"HEX", "", "", "", "", "E2000000"}, ""},
    };
    for (const auto &c : cases) {
        QString error;
        // The plan itself is discarded; only the error text is checked, and the streamed fields
        // identify the failing row.
        planOf(c.text, &error);
        EXPECT_EQ(str(error), c.error) << str(c.text.companyPrefix) << " " << str(c.text.firstEpc);
    }
}

TEST(Commission, PlansGiveTheEpcOfASerial)
{
    QString error;
    const EpcPlan sgtin = planOf({"sgtin-96", "0614141", "812345", "3", "6789", ""}, &error);
    EXPECT_EQ(sgtin.first(), 6789u);
    // Serial 6789 of the SGTIN plan gives this fixed 24-digit EPC.
    EXPECT_EQ(str(hex(sgtin.epcAt(6789, &error))), "3074257BF7194E4000001A85");

    // A hex plan counts up from its first EPC as one number: serial n gives first plus n, carrying
    // across bytes.
    const EpcPlan counting = planOf({"hex", "", "", "", "", "00FFFFFE"}, &error);
    const struct {
        uint64_t serial;
        const char *epc;
    } steps[] = {{0, "00FFFFFE"}, {1, "00FFFFFF"}, {2, "01000000"}, {0xFF000001, "FFFFFFFF"}};
    for (const auto &s : steps)
        EXPECT_EQ(str(hex(counting.epcAt(s.serial, &error))), s.epc) << s.serial;
    EXPECT_TRUE(error.isEmpty());
    // 0xFF000002 is 4278190082; one step past FFFFFFFF would need a ninth digit, so the result is
    // empty and the error quotes that serial.
    EXPECT_TRUE(counting.epcAt(0xFF000002, &error).isEmpty());
    EXPECT_EQ(str(error), "counting up from 00FFFFFE has no EPC 4278190082 steps on");

    error.clear();
    // The comment line and blank line are skipped and surrounding spaces trimmed, so the second
    // EPC is at index 1.
    const EpcPlan list = listPlan("# roll 7\n\nE2000001\n  3074257BF7194E4000001A85 \n", &error);
    EXPECT_TRUE(error.isEmpty()) << str(error);
    EXPECT_EQ(str(hex(list.epcAt(1, &error))), "3074257BF7194E4000001A85");
    // Index 2 is past the two EPCs the list holds.
    EXPECT_TRUE(list.epcAt(2, &error).isEmpty());
    EXPECT_EQ(str(error), "the list has no EPC left (2 EPCs)");
    for (const auto &bad :
         {std::pair<const char *, const char *>{"E2000001\nE20\n",
                                                "line 2: 'E20' is no EPC of 1 to 15 words of four hexadecimal digits"},
          {"# nothing\n", "the list holds no EPC"}}) {
        error.clear();
        listPlan(bad.first, &error);
        EXPECT_EQ(str(error), bad.second);
    }
    error.clear();
    // The third argument caps the number of EPCs; three exceed a cap of 2.
    listPlan("E2000001\nE2000002\nE2000003\n", &error, 2);
    EXPECT_EQ(str(error), "more than 2 EPCs");
}

// Only tid, serial and result vary between records; EPC and old EPC are fixed.
Record record(const char *tid, uint64_t serial, const QString &result)
{
    Record r;
    r.tid = QString::fromLatin1(tid);
    r.epc = QStringLiteral("3074257BF7194E4000001A85");
    r.oldEpc = QStringLiteral("111111111111111111111111");
    r.serial = serial;
    r.result = result;
    return r;
}

// A tag counts as finished once an ok line follows its started line; a write failure leaves it
// unfinished, and the last line, cut to 20 bytes, must be ignored rather than refuse the file.
TEST(Commission, TheJournalIsReadBackAsItWasLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.jsonl"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journalLine(record("A1", 1000, kStarted)) + journalLine(record("A1", 1000, kOk))
                + journalLine(record("A2", 1001, kStarted)) + journalLine(record("A2", 1001, kWriteFailed))
                + journalLine(record("A3", 1002, kStarted)).left(20)); // cut off by a crash
    }
    Journal j;
    ASSERT_EQ(str(j.open(path)), "");
    EXPECT_EQ(j.finished(), 1);
    // The highest serial read back is 1001, so 1002 is next; A3's cut-off line did not claim it.
    EXPECT_EQ(j.nextSerial(), std::optional<uint64_t>(1002)) << "the cut-off line gave nothing out";
    ASSERT_TRUE(j.tag(QStringLiteral("A2")));
    EXPECT_FALSE(j.tag(QStringLiteral("A2"))->finished);
    EXPECT_EQ(j.tag(QStringLiteral("A2"))->serial, 1001u);
    // A3 is unknown because its only line was cut off.
    EXPECT_FALSE(j.tag(QStringLiteral("A3")));
    ASSERT_EQ(str(j.append(record("A2", 1001, kOk))), "");

    Journal again;
    // Reopening succeeds only if the appended line stands on its own and was not joined to the
    // cut-off fragment; A2 now counts as finished.
    ASSERT_EQ(str(again.open(path)), "") << "the cut-off line went; the appended one stands on its own";
    EXPECT_EQ(again.finished(), 2);

    // Each error is prefixed with the path and names the first bad line, even when valid lines
    // follow; a negative serial is rejected, and a line over 4096 bytes fails before any parsing.
    const struct {
        QByteArray content;
        const char *error;
    } bad[] = {
        {journalLine(record("A1", 1, kOk)) + "not json\n" + journalLine(record("A2", 2, kOk)),
         "line 2: no journal record (tid, serial, result)"},
        {"{\"tid\": \"A1\", \"serial\": -1, \"result\": \"ok\"}\n", "line 1: no journal record (tid, serial, result)"},
        {QByteArray(5000, ' ') + "{}\n", "line 1: longer than 4096 bytes"},
    };
    for (const auto &b : bad) {
        QFile f(path);
        // Truncate makes each case start from an empty file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b.content);
        f.close();
        Journal k;
        EXPECT_EQ(str(k.open(path)), str(path) + " " + b.error);
    }
}

} // namespace
