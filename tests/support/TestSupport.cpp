#include "TestSupport.h"

#include "Program.h"
#include "fZerboltdemomain.h"

#include <QApplication>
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
    Dialogs::setHandler([](const Dialogs::Message &m) {
        auto &d = testing_support::dialogs();
        d.shown.push_back(m);
        if (d.answers.empty())
            return int(Dialogs::Ok);
        const int a = d.answers.front();
        d.answers.pop_front();
        return a;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
