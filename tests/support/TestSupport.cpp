#include "TestSupport.h"

#include "Program.h"
#include "fZerboltdemomain.h"

#include <QApplication>
#include <QImage>
#include <QTreeWidget>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

ShownDialogs &dialogs()
{
    static ShownDialogs d;
    return d;
}

QString ShownDialogs::onlyText() const
{
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? QString() : shown.back().text;
}

void recordDialogs()
{
    Dialogs::setHandler([](const Dialogs::Message &m) {
        auto &d = dialogs();
        d.shown.push_back(m);
        if (d.answers.empty())
            return int(Dialogs::Ok);
        const int a = d.answers.front();
        d.answers.pop_front();
        return a;
    });
}

RowPaint paintOfSelectedRow(QTreeWidget *list, QTreeWidgetItem *picked, QTreeWidgetItem *other, int column,
                            bool focused, QWidget *elsewhere, const QString &name)
{
    list->setCurrentItem(picked);
    picked->setSelected(true);
    if (focused)
        list->setFocus();
    else
        elsewhere->setFocus();
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        shot.save(qEnvironmentVariable("ORVANE_SHOTS") + QLatin1Char('/') + name);
    const QColor highlight =
        list->palette().color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    const QRect strip(list->columnViewportPosition(column), 0, list->columnWidth(column), shot.height());
    auto distance = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
               + std::abs(c.blue() - highlight.blue());
    };
    RowPaint p;
    const QRect cell = list->visualItemRect(picked).intersected(strip);
    p.area = cell.width() * cell.height();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            p.highlighted += distance(x, y) < 24;
            p.text += distance(x, y) > 200;
        }
    const QRect otherCell = list->visualItemRect(other).intersected(strip);
    for (int y = otherCell.top(); y <= otherCell.bottom(); ++y)
        for (int x = otherCell.left(); x <= otherCell.right(); ++x)
            p.otherHighlighted += distance(x, y) < 24;
    return p;
}

Forms::Forms() : main(createForms()) { dialogs().clear(); }

Forms::~Forms()
{
    delete main;
    frmZerboltdemomain = nullptr;
}

} // namespace testing_support

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    // Numbers as the expectations write them, whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    testing_support::recordDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
