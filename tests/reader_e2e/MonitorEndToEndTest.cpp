// The active-mode monitor against the real library and a simulated reader
// with several tags in its field, on loopback.
#include "ops/ReaderCore.h"
#include "TestSupport.h"
#include "Zerbolt_DLL_Head.h"
#include "fZerboltdemomain.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// Connects the real main window over a network link to the simulated reader, runs the monitor
// until four lines appear, and checks that each memo line parses as exactly one active-mode report
// and that the four EPCs differ.
TEST(MonitorEndToEnd, EveryTagOfARoundHasALineOfItsOwn)
{
    // Port 0 lets the system pick a free port; sim.port() gives the one actually bound, which is
    // what gets typed into Edit6.
    SimProcess sim({"--tcp", "127.0.0.1:0", "--scenario", MONITOR_FIELD});
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;
    w.ctl<QRadioButton>("RD_Net")->setChecked(true);
    w.ctl<QLineEdit>("Edit6")->setText(QString::number(sim.port()));
    w.ctl<QLineEdit>("Edit7")->setText(QStringLiteral("127.0.0.1"));
    w.ctl<QAbstractButton>("opnet")->click();
    // Without an open link the later calls would have no ReaderAddress or PortHandle to use, so
    // the test stops here.
    ASSERT_TRUE(w.link.LinkOpen);
    // Active mode, EPC words 2..7 (the whole EPC), each tag once: four reports.
    const uint8_t active[6] = {1, 0, 1, 2, 6, 255};
    ASSERT_EQ(SetWorkMode(&w.link.ReaderAddress, active, w.link.PortHandle), 0);

    auto *start = w.ctl<QAbstractButton>("SpeedButton2");
    auto *memo = w.ctl<QPlainTextEdit>("Memo1");
    // A disabled QAbstractButton ignores click(), so the start button is enabled by hand first.
    start->setEnabled(true);
    start->click();
    // Waits up to 5000 ms for a fourth line; a timeout ends the test instead of reading a partial
    // memo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->blockCount() >= 4; }, 5000));
    // The extra half second gives a repeated report time to add a fifth line, which the block
    // count check below would then catch.
    QTest::qWait(500); // anything more would show by now
    // The second click on the same button stops the monitor before the memo is read.
    start->click();

    std::set<QString> epcs;
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
        const QByteArray bytes = QByteArray::fromHex(b.text().toLatin1());
        // Starts at -1 so that the check below, which expects 0, fails if activeReports leaves it
        // untouched.
        int rest = -1;
        const auto reports =
            readercore::activeReports(reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()), &rest);
        ASSERT_EQ(reports.size(), 1u) << "one report a line: " << b.text().toStdString();
        EXPECT_EQ(rest, 0);
        // The report's bytes go back to uppercase hex; the set drops duplicates, so a tag reported
        // twice leaves fewer than four entries.
        epcs.insert(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(reports[0].data.data()), int(reports[0].data.size()))
                .toHex()
                .toUpper()));
    }
    // Exactly four lines: one per tag, none repeated.
    EXPECT_EQ(memo->blockCount(), 4);
    EXPECT_EQ(epcs,
              (std::set<QString>{"E20000000000000000000011", "E20000000000000000000012", "E20000000000000000000013",
                                 "E20000000000000000000014"}));
}

} // namespace
