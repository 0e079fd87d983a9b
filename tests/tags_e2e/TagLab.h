// The tag pages end to end: the main window as the program builds it, the
// real library, and a fresh simulated reader for each test at
// 192.168.1.192:6000 (inside scripts/lab), opened with "Open Net". The pages
// stay hidden; the tests work their controls directly and ask the simulator
// what each operation did to the tag itself.
#pragma once
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "sim_process.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QtCore/qtestsupport_core.h>
#include <functional>
#include <map>
#include <vector>
#include <gtest/gtest.h>

using testing_support::dialogs;

class TagLab : public ::testing::Test {
protected:
    SimProcess sim{{"--tcp", "192.168.1.192:6000", "--scenario", TAG_FIELD}};
    testing_support::Forms forms;
    TfrmZerboltdemomain &w = *forms.main;

    void SetUp() override
    {
        // How often a repeated read, write or alarm poll runs is not what these
        // tests are about; a shorter pace keeps them quick.
        for (QTimer *t : {w.Timer_G2_Read, w.Timer_G2_Alarm, w.Timer_6B_ReadWrite})
            t->setInterval(20);
        c<QRadioButton>("RD_Net")->setChecked(true);
        click("opnet");
        ASSERT_TRUE(w.link.LinkOpen) << log().toStdString();
        dialogs().clear();
    }
    void TearDown() override
    {
        w.StopTagTimers();
        if (w.link.LinkOpen)
            c<QAbstractButton>("closenet")->click();
    }

    template <class T> T *c(const char *name) { return w.ctl<T>(name); }
    // A user's click: the idle-time updates first, so the control is enabled
    // exactly when a user could click it.
    void click(const char *name)
    {
        w.ActionList1->update();
        auto *b = c<QAbstractButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
        b->click();
    }
    void set(const char *edit, const QString &text) { c<QLineEdit>(edit)->setText(text); }
    // A user's pick of `text` in a drop-down list.
    void pick(const char *combo, const QString &text)
    {
        auto *box = c<QComboBox>(combo);
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << combo << " lacks " << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // The command log without its "hh:mm:ss".
    QString log() const { return w.statusText(0).mid(8); }
    static bool waitFor(const std::function<bool()> &done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
    QStringList memo(const char *name)
    {
        QStringList lines;
        for (QTextBlock b = c<QPlainTextEdit>(name)->document()->firstBlock(); b.isValid(); b = b.next())
            if (!b.text().isEmpty())
                lines << b.text();
        return lines;
    }

    // A repeated read run until it adds a line to `memoName`, then stopped;
    // that line. The stop writes `over` to the command log.
    QString readLine(const char *toggle, const char *memoName, const QString &over)
    {
        const int before = int(memo(memoName).size());
        click(toggle);
        const bool read = waitFor([&] { return memo(memoName).size() > before; });
        click(toggle);
        EXPECT_TRUE(read) << log().toStdString();
        EXPECT_EQ(log(), over);
        return read ? memo(memoName).last() : QString();
    }

    // A list's rows as ID -> times seen.
    std::map<QString, int> rows(const char *list, int idColumn, int timesColumn)
    {
        std::map<QString, int> out;
        for (const QStringList &r : testing_support::tagRows(c<QWidget>(list)))
            out[r[idColumn]] = r[timesColumn].toInt();
        return out;
    }
    // Runs the toggle `button` until `list` holds at least `n` rows, each
    // seen at least `times` times, and stops it again; the rows.
    std::map<QString, int> queryUntil(const char *button, const char *list, int idColumn, int timesColumn, size_t n,
                                      int times)
    {
        click(button);
        const bool seen = waitFor([&] {
            const auto r = rows(list, idColumn, timesColumn);
            if (r.size() < n)
                return false;
            for (const auto &[id, t] : r)
                if (t < times)
                    return false;
            return true;
        });
        click(button);
        EXPECT_TRUE(seen) << list << " holds " << rows(list, idColumn, timesColumn).size() << " rows";
        return rows(list, idColumn, timesColumn);
    }

    static std::vector<QString> ids(const std::map<QString, int> &rows)
    {
        std::vector<QString> out;
        for (const auto &[id, times] : rows)
            out.push_back(id);
        return out;
    }

    // One tag's state as the simulator keeps it: KEY's value of its line.
    std::string tagState(const char *kind, int index, const std::string &key)
    {
        const std::string line = sim.command("tag " + std::string(kind) + " #" + std::to_string(index));
        EXPECT_EQ(line.rfind(kind, 0), 0u) << line;
        return SimProcess::value(line, key);
    }
    void move(const char *kind, int index, const char *where)
    {
        const std::string reply = sim.command("move " + std::string(kind) + " #" + std::to_string(index) + " " + where);
        ASSERT_EQ(reply.rfind("ok move", 0), 0u) << reply;
    }
};
