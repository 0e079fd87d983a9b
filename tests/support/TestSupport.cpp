#include "TestSupport.h"

#include "Program.h"
#include "fZerboltdemomain.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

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
