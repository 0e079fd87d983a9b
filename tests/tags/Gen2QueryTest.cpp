// The Gen-2 query: starting and stopping, the inventory cycle and its
// reports, the tag list with the six EPC choice lists, TID mode, the
// interval, and the enabling of the whole "EPCC1-G2 Test" page.
#include "ReaderFixture.h"

#include "ops/CmdLog.h"
#include "tags/Gen2Query.h"
#include "tags/TagListModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <deque>

namespace {

// One reply of Inventory_G2: result, records (each "LL" + data, in hex),
// and the count and total length it claims (-1: the true ones).
struct Reply {
    int32_t result = 0x01;
    std::vector<std::string> records;
    int32_t count = -1;
    int32_t total = -1;
};

std::vector<uint8_t> bytesOf(const std::string &hex)
{
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

const std::string kA = "0CE2003412000000000000000A";
const std::string kB = "0CE2003412000000000000000B";
const std::string kC = "08300833B2DDD90140";
const char *const kEpcLists[] = {"ComboBox_EPC1", "ComboBox_EPC2", "ComboBox_EPC3",
                                 "ComboBox_EPC4", "ComboBox_EPC5", "ComboBox_EPC6"};

class Query : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        w.link.LinkOpen = true;
        w.link.PortHandle = 3;
        fake::on.Inventory_G2 = [this](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *buffer, int32_t *total,
                                       int32_t *count, int32_t) {
            if (replies.empty())
                return 0xFB;
            const Reply r = replies.front();
            replies.pop_front();
            std::vector<uint8_t> all;
            for (const std::string &rec : r.records) {
                const auto b = bytesOf(rec);
                all.insert(all.end(), b.begin(), b.end());
            }
            std::copy_n(all.begin(), std::min<size_t>(all.size(), NORVEX_INVENTORY_BUF), buffer);
            *count = r.count >= 0 ? r.count : int32_t(r.records.size());
            *total = r.total >= 0 ? r.total : int32_t(all.size());
            return r.result;
        };
    }

    Gen2Query &query() { return group<Gen2Query>(w); }
    QAbstractButton *toggle() { return c<QAbstractButton>("SpeedButton_Query"); }
    QTreeView *list() { return c<QTreeView>("ListView_EPC"); }
    int listed() { return int(testing_support::tagRows(list()).size()); }
    void tick() { query().Timer_Test_Timer(); }
    // One cycle of the running query with these replies.
    void cycles(std::initializer_list<Reply> r)
    {
        replies.assign(r.begin(), r.end());
        while (!replies.empty())
            tick();
    }
    QString log() { return w.statusText(0).mid(8); }
    QStringList rows()
    {
        QStringList out;
        for (const QStringList &r : testing_support::tagRows(list()))
            out << r.join(QLatin1Char(' '));
        return out;
    }
    QStringList items(const char *combo)
    {
        QStringList out;
        for (int i = 0; i < c<QComboBox>(combo)->count(); ++i)
            out << c<QComboBox>(combo)->itemText(i);
        return out;
    }

    std::deque<Reply> replies;
};

TEST_F(Query, ThreeTagsFillTheListAndEveryChoiceList)
{
    toggle()->click();
    EXPECT_TRUE(w.Timer_Test_->isActive());
    // The six lists share one model: a reply's new tags are one insert.
    QSignalSpy inserts(c<QComboBox>("ComboBox_EPC1")->model(), &QAbstractItemModel::rowsInserted);
    cycles({{0x01, {kA, kB, kC}}});
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(fake::of("Inventory_G2"), std::vector<std::string>{"Inventory_G2(00,00,00,00,out,out,0,3)"});
    EXPECT_EQ(rows(),
              (QStringList{"1 E2003412000000000000000A 0C 1", "2 E2003412000000000000000B 0C 1",
                           "3 300833B2DDD90140 08 1"}));
    for (const char *combo : kEpcLists) {
        SCOPED_TRACE(combo);
        EXPECT_EQ(items(combo),
                  (QStringList{"E2003412000000000000000A", "E2003412000000000000000B", "300833B2DDD90140"}));
        EXPECT_EQ(c<QComboBox>(combo)->currentIndex(), 0);
    }
    // The usual "return before the inventory finished" is reported each cycle.
    EXPECT_EQ(log(), QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x01(Return before Inventory finished)"));

    // Later sightings count up in their rows; new tags are appended.
    c<QComboBox>("ComboBox_EPC2")->setCurrentIndex(2);
    cycles({{0x01, {kB, kB}}, {0x03, {kC, "0C111111111111111111111111"}}});
    EXPECT_EQ(rows(),
              (QStringList{"1 E2003412000000000000000A 0C 1", "2 E2003412000000000000000B 0C 3",
                           "3 300833B2DDD90140 08 2", "4 111111111111111111111111 0C 1"}));
    EXPECT_EQ(items("ComboBox_EPC6").size(), 4);
    EXPECT_EQ(c<QComboBox>("ComboBox_EPC2")->currentIndex(), 0);
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Query, TheCountStartsAgainAfter99999)
{
    toggle()->click();
    // 2500 one-byte records fill a reply: 39 of them and one short of a
    // full one make 99999 sightings.
    replies.assign(39, Reply{0x01, std::vector<std::string>(2500, "01AB")});
    replies.push_back(Reply{0x01, std::vector<std::string>(2499, "01AB")});
    while (!replies.empty())
        tick();
    EXPECT_EQ(rows(), QStringList{"1 AB 01 99999"});
    cycles({{0x01, {"01AB"}}});
    EXPECT_EQ(rows(), QStringList{"1 AB 01 1"});
}

// Which results carry records, and which are logged while the query runs.
TEST_F(Query, ResultsAndTheirReports)
{
    const QString noTag = QStringLiteral(" \u201CQuery Tag\u201D Command Response=0xFB(No Tag Operable)");
    struct Case {
        int32_t result;
        bool merged;
        QString log; // empty: nothing logged
    } cases[] = {
        {0x01, true, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x01(Return before Inventory finished)")},
        {0x02, true, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x02(the Inventory-scan-time overflow)")},
        {0x03, true, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x03(More Data)")},
        {0x04, true, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x04(Reader module MCU is Full)")},
        {0xFB, true, noTag},
        {0x00, false, QString()},
        {0x30, false, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0x30(Communication error)")},
        {0xFE, false, QStringLiteral(" \u201CQuery Tag\u201D Command Response=0xFE(Illegal command)")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.result);
        toggle()->click(); // starting empties the list
        w.setStatusText(0, QString());
        fake::calls.clear();
        cycles({{k.result, {kA}}});
        EXPECT_EQ(fake::names().size(), 1u); // 0x03 asks for nothing more
        EXPECT_EQ(listed(), k.merged ? 1 : 0);
        EXPECT_EQ(log(), k.log);
        toggle()->click();
    }
    // No tag in the field: nothing changes, the text says so.
    toggle()->click();
    cycles({{0x01, {kA}}, {0xFB, {}, 0}});
    EXPECT_EQ(rows(), QStringList{"1 E2003412000000000000000A 0C 1"});
    EXPECT_EQ(log(), noTag);
    EXPECT_TRUE(dialogs().shown.empty());
}

// Records that run past the reply's total length, or past the buffer the
// library fills, are never read.
TEST_F(Query, RecordsBeyondTheReplyAreIgnored)
{
    toggle()->click();
    cycles({{0x01, {kA, kB}, 2, 20}}); // kB ends at 26
    EXPECT_EQ(rows(), QStringList{"1 E2003412000000000000000A 0C 1"});

    // A reply that claims more than its 5001 bytes: the records inside count.
    const Reply lying{0x01, std::vector<std::string>(400, kA.substr(0, 24) + "FF"), 1 << 30, 1 << 30};
    toggle()->click();
    toggle()->click();
    cycles({lying});
    ASSERT_EQ(listed(), 1);
    EXPECT_EQ(testing_support::tagRows(list())[0][3], QStringLiteral("384")); // 384 records of 13 bytes fit
}

TEST_F(Query, StartingEmptiesStoppingKeeps)
{
    toggle()->click();
    cycles({{0x01, {kA}}});
    c<QCheckBox>("CheckBox1")->setChecked(true);
    toggle()->click();
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_EQ(log(), QStringLiteral(" \u201CExit Query\u201D : successfully"));
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(items("ComboBox_EPC3").size(), 1);
    for (const char *name : {"Edit4", "Edit5", "CheckBox_TID"})
        EXPECT_TRUE(c<QWidget>(name)->isEnabledTo(w.TabSheet_EPCC1G2)) << name;

    toggle()->click();
    EXPECT_TRUE(w.Timer_Test_->isActive());
    EXPECT_EQ(listed(), 0);
    for (const char *combo : kEpcLists) {
        EXPECT_EQ(c<QComboBox>(combo)->count(), 0) << combo;
        EXPECT_EQ(c<QComboBox>(combo)->currentText(), QString()) << combo;
    }
    EXPECT_FALSE(c<QCheckBox>("CheckBox1")->isChecked());
    for (const char *name : {"Edit4", "Edit5", "CheckBox_TID"})
        EXPECT_FALSE(c<QWidget>(name)->isEnabledTo(w.TabSheet_EPCC1G2)) << name;
    // The actions run the same handler.
    toggle()->setChecked(false);
    EXPECT_TRUE(w.action("Action_CloseTestMode")->execute());
    EXPECT_FALSE(w.Timer_Test_->isActive());
}

TEST_F(Query, TidMode)
{
    auto *tid = c<QCheckBox>("CheckBox_TID");
    tid->setChecked(true);
    for (const char *name : {"GroupBox31", "Edit4", "Edit5"})
        EXPECT_TRUE(c<QWidget>(name)->isEnabled()) << name;
    c<QLineEdit>("Edit4")->setText(QStringLiteral("02"));
    c<QLineEdit>("Edit5")->setText(QStringLiteral(" 4")); // two characters; read trimmed
    toggle()->click();
    cycles({{0x01, {"04E2801105"}}});
    EXPECT_EQ(fake::of("Inventory_G2"), std::vector<std::string>{"Inventory_G2(00,02,04,01,out,out,0,3)"});
    EXPECT_EQ(rows(), QStringList{"1 E2801105 04 1"});
    for (const char *combo : kEpcLists) {
        EXPECT_EQ(c<QComboBox>(combo)->count(), 0) << combo;
        EXPECT_EQ(c<QComboBox>(combo)->currentIndex(), -1) << combo;
    }
    // The list holds TID data, whatever the box says afterwards; and no
    // row has a GS1 identity to show.
    EXPECT_TRUE(testing_support::tagList(list()).holdsTid());
    EXPECT_FALSE(list()->model()->index(0, 1).data(Qt::ToolTipRole).isValid());
    toggle()->click();
    tid->setChecked(false);
    for (const char *name : {"GroupBox31", "Edit4", "Edit5"})
        EXPECT_FALSE(c<QWidget>(name)->isEnabledTo(w.TabSheet_EPCC1G2)) << name;
    EXPECT_TRUE(testing_support::tagList(list()).holdsTid());
    toggle()->click();
    EXPECT_FALSE(testing_support::tagList(list()).holdsTid());
}

// A row whose EPC is a GS1 EPC names its pure identity in its tooltip.
TEST_F(Query, ARowsTooltipIsItsGs1Identity)
{
    toggle()->click();
    cycles({{0x01, {"0C3074257BF7194E4000001A85", kA}}});
    ASSERT_EQ(listed(), 2);
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(list()->model()->index(0, col).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("urn:epc:id:sgtin:0614141.812345.6789"));
    EXPECT_FALSE(list()->model()->index(1, 1).data(Qt::ToolTipRole).isValid()) << "no GS1 EPC";
}

// However the toggle goes up while a query runs (here the link changes),
// the TID controls come back with it.
TEST_F(Query, TidControlsComeBackWithTheToggle)
{
    toggle()->click();
    for (const char *name : {"Edit4", "Edit5", "CheckBox_TID"})
        ASSERT_FALSE(c<QWidget>(name)->isEnabledTo(w.TabSheet_EPCC1G2)) << name;
    w.StopTagTimers();
    EXPECT_FALSE(toggle()->isChecked());
    for (const char *name : {"Edit4", "Edit5", "CheckBox_TID"})
        EXPECT_TRUE(c<QWidget>(name)->isEnabledTo(w.TabSheet_EPCC1G2)) << name;
}

TEST_F(Query, TidTextsAreCheckedAtStart)
{
    const QString error = QStringLiteral("TID Parameter Error");
    struct Case {
        const char *adr, *len;
        QString status;  // exactly, without a time
        QString message; // the conversion error, when any
    } cases[] = {
        {"0", "00", error, {}},
        {"00", "", error, {}},
        {"000", "00", error, {}},
        {"0G", "00", {}, QStringLiteral("'0G' is not a valid integer value")},
        {"00", "- ", {}, QStringLiteral("'-' is not a valid integer value")},
    };
    c<QCheckBox>("CheckBox_TID")->setChecked(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.adr);
        dialogs().clear();
        w.setStatusText(0, QString());
        c<QLineEdit>("Edit4")->setText(QString::fromLatin1(k.adr));
        c<QLineEdit>("Edit5")->setText(QString::fromLatin1(k.len));
        toggle()->click();
        EXPECT_FALSE(toggle()->isChecked());
        EXPECT_FALSE(w.Timer_Test_->isActive());
        EXPECT_EQ(w.statusText(0), k.status);
        if (k.message.isEmpty())
            EXPECT_TRUE(dialogs().shown.empty());
        else
            EXPECT_EQ(dialogs().onlyText(), k.message);
        EXPECT_TRUE(fake::calls.empty());
    }
}

// A cycle whose TID text no longer converts stops the query: one message.
TEST_F(Query, AFailingCycleStopsTheQuery)
{
    c<QCheckBox>("CheckBox_TID")->setChecked(true);
    toggle()->click();
    c<QLineEdit>("Edit4")->setText(QStringLiteral("ZZ"));
    QTest::qWait(5 * w.Timer_Test_->interval()); // the timer's own ticks
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("'ZZ' is not a valid integer value"));
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_FALSE(query().busy());
    EXPECT_TRUE(fake::calls.empty());
}

TEST_F(Query, ABusyCycleIsNotEnteredAndACloseRequestCloses)
{
    toggle()->click();
    int inventories = 0;
    fake::on.Inventory_G2 = [&](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *, int32_t *, int32_t *, int32_t) {
        ++inventories;
        tick(); // a tick that arrives while the cycle runs
        return 0xFB;
    };
    tick();
    EXPECT_EQ(inventories, 1);
    EXPECT_FALSE(query().busy());

    w.show();
    w.link.CloseRequested = true;
    tick();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Query, Interval)
{
    auto *box = c<QComboBox>("ComboBox_IntervalTime");
    EXPECT_EQ(w.Timer_Test_->interval(), 50);
    struct Case {
        int index;
        int ms;
    } picked[] = {{1, 100}, {0, 100}, {5, 100}, {6, 100}, {11, 150}, {26, 300}};
    for (const Case &k : picked) {
        box->setCurrentIndex(k.index);
        emit box->activated(k.index);
        EXPECT_EQ(w.Timer_Test_->interval(), k.ms) << qPrintable(box->itemText(k.index));
    }
    // Typed text counts only when it is an item exactly.
    struct Typed {
        const char *text;
        int ms;
    } typed[] = {{"150ms", 150}, {"300ms ", 100}, {"200ms", 200}, {"75", 100}, {"250ms", 250}, {"", 100}};
    for (const Typed &k : typed) {
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(k.text));
        if (!*k.text)
            emit box->lineEdit()->textEdited(QString());
        EXPECT_EQ(w.Timer_Test_->interval(), k.ms) << k.text;
    }
}

TEST_F(Query, LeavingThePageOrClosingTheLinkStopsIt)
{
    toggle()->click();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_FALSE(toggle()->isChecked());

    w.setActivePage(w.TabSheet_CMD);
    toggle()->click();
    c<QAbstractButton>("closenet")->setEnabled(true);
    c<QAbstractButton>("closenet")->click();
    EXPECT_FALSE(w.Timer_Test_->isActive());
    EXPECT_FALSE(toggle()->isChecked());
}

// Action_SetProtectStateUpdate: which controls can be used in which state.
TEST_F(Query, PageEnabling)
{
    // One control (or a few) of each kind of rule, with the action a
    // button runs.
    enum Rule { QueryButton, Idle, Tags, Reserve, NotReserve, Memory, Eas, MaskEdits, Rules };
    const std::vector<std::vector<const char *>> controls = {
        {"SpeedButton_Query"},
        {"ComboBox_IntervalTime", "GroupBox23", "Button_WriteEPC_G2", "Button_CheckReadProtected_G2"},
        {"GroupBox5", "Button_SetProtectState", "GroupBox9", "Edit_WriteData", "Button_DataWrite", "Button_writeblock",
         "CheckBox1", "CheckBox2", "Button_SetReadProtect_G2", "ComboBox_EPC5", "GroupBox22"},
        {"DestroyCode", "AlwaysNot"},
        {"NoProect2", "AlwaysNot2"},
        {"GroupBox10", "SpeedButton_Read_G2", "Memo_DataShow", "Button16"},
        {"GroupBox21", "SpeedButton_CheckAlarm_G2"},
        {"Edit2", "Edit3"},
    };
    // Linked buttons' actions follow them, so code cannot run them either.
    const std::pair<const char *, Rule> actions[] = {
        {"Action_ShowOrChangeData_write", Tags},
        {"Action_SetProtectState", Tags},
        {"Action_WriteEPC_G2", Idle},
        {"Action_CheckReadProtected_G2", Idle},
    };
    struct Case {
        const char *state;
        bool link, q, r, a, tags, reserve, mask;
        std::array<bool, Rules> on; // QueryButton Idle Tags Reserve NotReserve Memory Eas MaskEdits
    } cases[] = {
        {"closed", false, false, false, false, true, true, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"open, no tags", true, false, false, false, false, false, true, {1, 1, 0, 0, 0, 0, 1, 0}},
        {"tags, password lock, mask", true, false, false, false, true, true, true, {1, 1, 1, 1, 0, 1, 1, 1}},
        {"tags, bank lock", true, false, false, false, true, false, false, {1, 1, 1, 0, 1, 1, 1, 0}},
        {"querying", true, true, false, false, true, true, true, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"reading", true, false, true, false, true, false, true, {0, 0, 0, 0, 0, 1, 0, 0}},
        {"alarm check", true, false, false, true, true, true, true, {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.state);
        testing_support::tagList(list()).clear();
        if (k.tags)
            testing_support::addTagRow(list(), QStringLiteral("AB"));
        w.link.LinkOpen = k.link;
        c<QAbstractButton>("SpeedButton_Query")->setChecked(k.q);
        c<QAbstractButton>("SpeedButton_Read_G2")->setChecked(k.r);
        c<QAbstractButton>("SpeedButton_CheckAlarm_G2")->setChecked(k.a);
        c<QRadioButton>(k.reserve ? "P_Reserve" : "P_EPC")->setChecked(true);
        c<QCheckBox>("CheckBox1")->setChecked(k.mask);
        runIdleUpdate();
        for (int rule = 0; rule < Rules; ++rule)
            for (const char *name : controls[size_t(rule)])
                EXPECT_EQ(!c<QWidget>(name)->testAttribute(Qt::WA_ForceDisabled), k.on[size_t(rule)]) << name;
        for (const auto &[action, rule] : actions)
            EXPECT_EQ(w.action(action)->isEnabled(), k.on[size_t(rule)]) << action;
    }
}

} // namespace
