// The tag table keyed by raw ID bytes, the list model that tells its views
// once a repaint period, and the choice model the EPC lists share.
#include "ops/HexText.h"
#include "tags/TagListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tagpages::TagChoiceModel;
using tagpages::TagListModel;
using tagpages::TagTable;

std::vector<uint8_t> bytesOf(const std::string &hex)
{
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

TagTable::Merged merge(TagTable &t, const std::string &hex, int64_t at = 0)
{
    const auto b = bytesOf(hex);
    return t.merge(b.data(), int(b.size()), uint8_t(b.size()), at);
}

// IDs that share bytes, prefixes of each other and the empty ID each stand in
// a row of their own, in the order first seen, keeping the first sighting's
// time; counts follow the sightings.
TEST(TagTable, EachIdOneRowInTheOrderFirstSeen)
{
    TagTable t;
    const struct {
        const char *id;
        int row;
        bool added;
    } sightings[] = {
        {"E2003412010203040506070F", 0, true},
        {"E2003412010203040506070E", 1, true},
        {"E2003412", 2, true},
        {"", 3, true},
        {"E200341201020304050607", 4, true},
        {"E2003412010203040506070F", 0, false},
        {"", 3, false},
        {"E2003412010203040506070F", 0, false},
        {"E200341201020304050607", 4, false},
        {"E2003412010203040506070F00", 5, true},
    };
    int64_t at = 100;
    for (const auto &s : sightings) {
        const auto m = merge(t, s.id, at++);
        EXPECT_EQ(m.row, s.row) << s.id;
        EXPECT_EQ(m.added, s.added) << s.id;
    }
    ASSERT_EQ(t.size(), 6);
    const struct {
        const char *id;
        uint32_t times;
        int64_t first;
    } rows[] = {
        {"E2003412010203040506070F", 3, 100}, {"E2003412010203040506070E", 1, 101},  {"E2003412", 1, 102}, {"", 2, 103},
        {"E200341201020304050607", 2, 104},   {"E2003412010203040506070F00", 1, 109}};
    for (int i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t.id(i), QString::fromLatin1(rows[i].id)) << i;
        EXPECT_EQ(t.times(i), rows[i].times) << i;
        EXPECT_EQ(t.firstSeenMs(i), rows[i].first) << i;
        EXPECT_EQ(hextext::hexText(t.bytes(i), t.byteCount(i)), t.id(i)) << i;
    }
}

TEST(TagTable, TimesRunFrom1To99999ThenStartAgain)
{
    TagTable t;
    for (uint32_t i = 0; i < TagTable::kMaxTimes; ++i)
        merge(t, "E2003412010203040506070F");
    EXPECT_EQ(t.times(0), 99999u);
    merge(t, "E2003412010203040506070F");
    EXPECT_EQ(t.times(0), 1u);
    merge(t, "E2003412010203040506070F");
    EXPECT_EQ(t.times(0), 2u);
}

// The table grows many times over; every tag keeps its row, its count and its
// text, and is found again. The keys differ in their last bytes only, as a
// roll of tags does.
TEST(TagTable, FindsEveryTagAgainAsItGrows)
{
    TagTable t;
    constexpr int kTags = 70000;
    auto key = [](int n) {
        std::vector<uint8_t> k = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x40, 0x00, 0x00};
        for (int b = 3; b >= 0; --b)
            k.push_back(uint8_t(n >> (8 * b)));
        return k;
    };
    for (int round = 0; round < 3; ++round)
        for (int n = 0; n < kTags; n += round + 1) {
            const auto k = key(n);
            const auto m = t.merge(k.data(), int(k.size()), 12, round);
            ASSERT_EQ(m.row, n) << n;
            ASSERT_EQ(m.added, round == 0) << n;
        }
    ASSERT_EQ(t.size(), kTags);
    for (int n : {0, 1, 2, 5, 6, 34999, 69998, 69999}) {
        const uint32_t times = 1 + (n % 2 == 0) + (n % 3 == 0);
        EXPECT_EQ(t.times(n), times) << n;
        EXPECT_EQ(t.id(n), hextext::hexText(key(n).data(), 12)) << n;
        EXPECT_EQ(t.firstSeenMs(n), 0) << n;
    }
    t.clear();
    EXPECT_EQ(t.size(), 0);
    EXPECT_TRUE(merge(t, "E2003412").added);
}

class Models : public ::testing::Test {
protected:
    std::vector<uint8_t> key(int n)
    {
        std::vector<uint8_t> k = {0xE2, 0x00, 0x34, 0x12};
        k.push_back(uint8_t(n));
        return k;
    }
    TagTable::Merged mergeTag(TagListModel &m, int n)
    {
        const auto k = key(n);
        return m.merge(k.data(), int(k.size()), uint8_t(k.size()), 0);
    }
};

// Merges reach the views as one insert and one count notice a period, however
// many replies came; the cells read as the list shows them.
TEST_F(Models, ViewsHearOfMergesOnceAPeriod)
{
    TagListModel model({TagListModel::Number, TagListModel::Id, TagListModel::Length, TagListModel::Times},
                       {"No.", "ID", "EPC Length", "Times"}, nullptr);
    QTreeView view;
    view.setModel(&model);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy counts(&model, &QAbstractItemModel::dataChanged);

    for (int reply = 0; reply < 5; ++reply)
        for (int n = 0; n < 4 + reply; ++n)
            mergeTag(model, n);
    EXPECT_EQ(model.rowCount(), 0) << "told only when the period ends";
    EXPECT_EQ(model.table().size(), 8);
    ASSERT_TRUE(inserts.wait(1000));
    QApplication::processEvents();
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0][1].toInt(), 0);
    EXPECT_EQ(inserts[0][2].toInt(), 7);
    EXPECT_EQ(counts.size(), 0) << "no row was shown before";
    EXPECT_EQ(model.rowCount(), 8);

    const QStringList row0{"1", "E200341200", "05", "5"}, row7{"8", "E200341207", "05", "1"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(model.index(0, c).data().toString(), row0[c]);
        EXPECT_EQ(model.index(7, c).data().toString(), row7[c]);
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QStringList({"No.", "ID", "EPC Length", "Times"})[c]);
    }

    // Counts only: one notice over the "Times" column, no insert.
    mergeTag(model, 0);
    mergeTag(model, 1);
    model.flush();
    EXPECT_EQ(inserts.size(), 1);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0][0].toModelIndex(), model.index(0, 3));
    EXPECT_EQ(counts[0][1].toModelIndex(), model.index(7, 3));
    EXPECT_EQ(model.index(0, 3).data().toString(), "6");

    // A selected row stays selected as rows come; clearing empties all.
    view.setCurrentIndex(model.index(2, 0));
    mergeTag(model, 9);
    model.flush();
    EXPECT_EQ(view.currentIndex().row(), 2);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.table().size(), 0);
    EXPECT_TRUE(mergeTag(model, 0).added);
    model.flush();
    EXPECT_EQ(model.index(0, 3).data().toString(), "1");
}

// The 6B list has no length column; its tooltip hook is the row's.
TEST_F(Models, ColumnsAreThePages)
{
    TagListModel model({TagListModel::Number, TagListModel::Id, TagListModel::Times}, {"No.", "ID", "Times"}, nullptr);
    EXPECT_EQ(model.column(TagListModel::Length), -1);
    EXPECT_EQ(model.column(TagListModel::Times), 2);
    model.setToolTip([](const TagTable &t, int row) { return row == 0 ? QString() : t.id(row) + "?"; });
    mergeTag(model, 1);
    mergeTag(model, 2);
    model.flush();
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(1, 2).data().toString(), "1");
    EXPECT_FALSE(model.index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString(), "E200341202?");
}

// Six lists on one model: an append is one insert for all, each keeps its own
// selection, and a list's own addItem() and clear() act on the shared IDs.
TEST_F(Models, ChoiceListsShareOneModel)
{
    TagChoiceModel ids;
    std::vector<std::unique_ptr<QComboBox>> lists;
    for (int i = 0; i < 6; ++i) {
        lists.push_back(std::make_unique<QComboBox>());
        lists.back()->setModel(&ids);
    }
    QSignalSpy inserts(&ids, &QAbstractItemModel::rowsInserted);
    ids.append({"E200341200", "E200341201"});
    ids.append({"E200341202"});
    EXPECT_EQ(inserts.size(), 2);
    for (auto &l : lists) {
        EXPECT_EQ(l->count(), 3);
        EXPECT_EQ(l->currentIndex(), 0) << "an empty list selects its first item";
        EXPECT_EQ(l->itemText(2), "E200341202");
    }
    lists[1]->setCurrentIndex(2);
    EXPECT_EQ(lists[0]->currentText(), "E200341200");
    EXPECT_EQ(lists[1]->currentText(), "E200341202");

    lists[3]->addItem("300833B2DDD90140");
    EXPECT_EQ(lists[5]->itemText(3), "300833B2DDD90140");
    lists[2]->clear();
    for (auto &l : lists) {
        EXPECT_EQ(l->count(), 0);
        EXPECT_EQ(l->currentText(), QString());
    }
    ids.append({"E200341209"});
    EXPECT_EQ(lists[4]->currentText(), "E200341209");
}

} // namespace
