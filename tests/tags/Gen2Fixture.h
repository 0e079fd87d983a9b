// The "EPCC1-G2 Test" page with one queried tag in every EPC choice list, a
// reader at address FF on handle 7, and the handlers run as the platform runs
// them (inside the handler guard).
#pragma once
#include "ReaderFixture.h"

#include "ops/TagCore.h"

#include <functional>

class Gen2Test : public ReaderTest {
protected:
    static constexpr const char *kEpcText = "E2001122334455667788AB01";
    static constexpr const char *kEpcBytes = "[E2 00 11 22 33 44 55 66 77 88 AB 01]";

    void SetUp() override
    {
        ReaderTest::SetUp();
        w.link.ReaderAddress = 0xFF;
        w.link.PortHandle = 7;
        // The six lists share their items: one for all.
        c<QComboBox>("ComboBox_EPC1")->addItem(QString::fromLatin1(kEpcText));
    }

    template <class G> void run(void (G::*handler)())
    {
        G &g = group<G>(w);
        vcl::guard([&] { (g.*handler)(); });
    }

    void set(const char *edit, const char *text) { c<QLineEdit>(edit)->setText(QString::fromLatin1(text)); }
    void check(const char *button) { c<QAbstractButton>(button)->setChecked(true); }
    void mask(const char *adr, const char *len, bool enabled)
    {
        set("Edit2", adr);
        set("Edit3", len);
        c<QCheckBox>("CheckBox1")->setChecked(enabled);
    }

    // The command log without its "hh:mm:ss".
    QString log() const { return w.statusText(0).mid(8); }
    // Texts of the messages shown since the last clear, in order.
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> t;
        for (const auto &m : dialogs().shown)
            t.push_back(m.text);
        return t;
    }
    void answer(std::initializer_list<int> buttons) { dialogs().answers.assign(buttons.begin(), buttons.end()); }
    // Runs each handler, whose call the reader answers 0xFC with the tag's
    // error code: AddCmdLog's box shows the result and `tagErrorLine`, the
    // command log the same, and no success text follows.
    template <class G>
    void expectTagErrorBox(std::initializer_list<std::pair<void (G::*)(), const char *>> ops, const char *tagErrorLine)
    {
        for (const auto &[handler, name] : ops) {
            SCOPED_TRACE(name);
            forget();
            run(handler);
            const QString text = QStringLiteral(" \u201C%1\u201D Command Response=0xFC(Tag Return ErrorCode)\r\n%2")
                                     .arg(QLatin1String(name), QLatin1String(tagErrorLine));
            ASSERT_FALSE(dialogs().shown.empty());
            const Dialogs::Message &box = dialogs().shown.back();
            EXPECT_EQ(box.caption, QStringLiteral("Error Information"));
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(log(), text);
            EXPECT_EQ(w.link.TagErrorCode, -1);
            EXPECT_EQ(w.link.LastResult, 0xFC);
        }
    }

    void forget()
    {
        fake::calls.clear();
        dialogs().clear();
        w.setStatusText(0, QString());
    }
};

inline std::vector<QString> texts(std::initializer_list<QString> l) { return l; }
