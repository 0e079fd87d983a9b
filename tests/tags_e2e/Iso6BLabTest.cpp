// The "18000-6B Test" page against the simulated reader: the query singly
// and by condition, byte read and write, a weak tag's partial write, byte lock.
#include "TagLab.h"

namespace {

const QString kIdA = QStringLiteral("E004010000000001"); // byte 8 holds 10
const QString kIdB = QStringLiteral("E004010000000002"); // 20
const QString kIdC = QStringLiteral("E004010000000003"); // 30

class Iso6BLab : public TagLab {
protected:
    std::map<QString, int> query(size_t n, int times = 2)
    {
        return queryUntil("SpeedButton_Query_6B", "ListView_ID_6B", 1, 2, n, times);
    }
    // One repeated read of `count` bytes at `address`: its first line.
    QString readOnce(const char *address, const char *count)
    {
        set("Edit_StartAddress_6B", QString::fromLatin1(address));
        set("Edit_Len_6B", QString::fromLatin1(count));
        return readLine("SpeedButton_Read_6B", "Memo_DataShow_6B", QStringLiteral(" \"Read\"over"));
    }
    // A repeated write, stopped once the command log reads `expected`.
    void writeUntil(const char *address, const char *data, const QString &expected)
    {
        set("Edit_StartAddress_6B", QString::fromLatin1(address));
        set("Edit_WriteData_6B", QString::fromLatin1(data));
        w.setStatusText(0, QString());
        click("SpeedButton_Write_6B");
        const bool seen = waitFor([&] { return log() == expected; });
        click("SpeedButton_Write_6B");
        EXPECT_TRUE(seen) << log().toStdString();
        EXPECT_EQ(log(), QStringLiteral(" \"Write\"over"));
    }
    // Bytes [from, from + n) of a 6B tag's memory, as hex digits.
    std::string memory(int index, int from, int n) { return tagState("6b", index, "memory").substr(2 * from, 2 * n); }
};

TEST_F(Iso6BLab, SingleQueryThenReadWriteAndAPartialWrite)
{
    for (int i = 0; i < 3; ++i)
        move("6b", i, "out");
    click("SpeedButton_Query_6B");
    EXPECT_TRUE(waitFor([&] {
        return log() == QStringLiteral(" \"Query Tag\"Command Response=0xFB(No Tag Operable)");
    })) << log().toStdString();
    click("SpeedButton_Query_6B");
    EXPECT_EQ(testing_support::tagRows(c<QWidget>("ListView_ID_6B")).size(), 0u);
    for (int i = 0; i < 3; ++i)
        move("6b", i, "in");

    // One tag answers each single query.
    click("SpeedButton_Query_6B");
    EXPECT_TRUE(waitFor([&] { return rows("ListView_ID_6B", 1, 2)[kIdA] >= 3; }));
    EXPECT_EQ(log(), QStringLiteral(" \"Query Tag\"Command Response=0x00(Find a Tag)"));
    click("SpeedButton_Query_6B");
    EXPECT_EQ(log(), QStringLiteral(" \u201CExit query\u201D : successfully"));
    EXPECT_EQ(ids(rows("ListView_ID_6B", 1, 2)), std::vector<QString>{kIdA});
    EXPECT_EQ(c<QComboBox>("ComboBox_ID1_6B")->currentText(), kIdA);

    EXPECT_EQ(readOnce("08", "4"), QStringLiteral("10AA0A0B"));
    writeUntil("10", "A1B2C3D4", QStringLiteral(" \u201CWrite\u201D : successfully"));
    EXPECT_EQ(memory(0, 0x10, 4), "A1B2C3D4");
    EXPECT_EQ(readOnce("10", "4"), QStringLiteral("A1B2C3D4"));

    // A weak tag takes two bytes of four and says so; the tool calls it a failure.
    ASSERT_EQ(sim.command("writestop 6b #0 2"), "ok writestop 6b 0 2");
    writeUntil("20", "01020304", QStringLiteral(" \u201CWrite\u201D : failed, only 2 of 4 bytes written"));
    EXPECT_EQ(memory(0, 0x20, 4), "01022223");
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.at(0).text.toStdString();
}

struct ConditionCase {
    const char *kind; // the comparison's radio button
    const char *condition;
    std::vector<QString> matching;
};

TEST_F(Iso6BLab, ConditionQueryListsExactlyTheMatchingTags)
{
    // Tags A, B, C hold 10 AA, 20 BB, 30 CC from address 8; a fourth tag
    // holding 20 DD is out of the field and never listed.
    const ConditionCase cases[] = {
        {"Same_6B", "20", {kIdB}},   {"Different_6B", "20", {kIdA, kIdC}}, {"Greater_6B", "20", {kIdC}},
        {"Less_6B", "20", {kIdA}},   {"Less_6B", "20BC", {kIdA, kIdB}}, // two bytes compared
        {"Same_6B", "20BB", {kIdB}},
    };
    click("Bycondition_6B");
    w.ActionList1->update();
    EXPECT_EQ(c<QAbstractButton>("SpeedButton_Query_6B")->text(), QStringLiteral("Query by Condition"));
    set("Edit_Query_StartAddress_6B", QStringLiteral("8"));
    for (const ConditionCase &k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.condition);
        click(k.kind);
        set("Edit_ConditionContent_6B", QString::fromLatin1(k.condition));
        EXPECT_EQ(ids(query(k.matching.size(), 3)), k.matching);
        auto *choice = c<QComboBox>("ComboBox_ID1_6B");
        ASSERT_EQ(choice->count(), int(k.matching.size()));
        EXPECT_EQ(choice->currentText(), k.matching.front());
    }
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Iso6BLab, LockedByteRefusesWrites)
{
    query(1);
    set("Edit_StartAddress_6B", QStringLiteral("30"));
    dialogs().answers = {Dialogs::Cancel};
    const QString logBefore = log();
    click("Button14");
    EXPECT_EQ(dialogs().onlyText(), QStringLiteral("permanently Lock the address Confirmed?"));
    EXPECT_EQ(log(), logBefore);
    EXPECT_EQ(tagState("6b", 0, "locked"), "0-7");

    dialogs().clear();
    click("Button14");
    EXPECT_EQ(log(), QStringLiteral(" \u201CLock\u201D : successfully"));
    EXPECT_EQ(tagState("6b", 0, "locked"), "0-7,48");
    click("Button15");
    EXPECT_EQ(log(), QStringLiteral(" \"Check Lock\"Command Response=0x01(The Byte is locked)"));
    set("Edit_StartAddress_6B", QStringLiteral("31"));
    click("Button15");
    EXPECT_EQ(log(), QStringLiteral(" \"Check Lock\"Command Response=0x00(The Byte is unlocked)"));

    // A write over the locked byte changes nothing, next to it it goes through.
    writeUntil("2F", "FFFF",
               QStringLiteral(" \u201CWrite\u201D Command Response=0x10(There is some locked bytes,write fail)"));
    EXPECT_EQ(memory(0, 0x2F, 3), "2F3031");
    writeUntil("31", "FFFF", QStringLiteral(" \u201CWrite\u201D : successfully"));
    EXPECT_EQ(memory(0, 0x2F, 4), "2F30FFFF");

    set("Edit_StartAddress_6B", QStringLiteral("30"));
    click("Button14");
    EXPECT_EQ(log(), QStringLiteral(" \u201CLock\u201D Command Response=0x12(is locked,cannot lock it again)"));
    EXPECT_EQ(dialogs().shown.size(), 2u); // the two confirmations
}

} // namespace
