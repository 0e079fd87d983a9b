// Every text the program can show has a glyph in the font that draws it, so
// nothing comes out as an empty box: the captions, items and default texts
// of the built windows, and every string literal of the program's code (which
// holds every message text).
#include "FakeNorvex.h"
#include "TestSupport.h"
#include "fZerboltdemomain.h"
#include "netdev/AdvancedDlgs.h"
#include "netdev/ChangeDlg.h"
#include "netdev/Setdlg.h"
#include "netdev/locatedlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// The literals of a C++ source, escapes decoded; comments and character
// literals skipped.
QStringList stringLiterals(const QString &src)
{
    QStringList out;
    const int n = src.size();
    // Reads up to `digits` hex digits after position i, moving i onto the last one read and
    // stopping at the first non-hex character: \x41z yields 0x41 and leaves z in the literal.
    auto hex = [&](int &i, int digits) {
        uint v = 0;
        for (int d = 0; d < digits && i + 1 < n && isxdigit(src[i + 1].toLatin1()); ++d)
            v = v * 16 + uint(QString(src[++i]).toUInt(nullptr, 16));
        return char32_t(v);
    };
    for (int i = 0; i < n; ++i) {
        const QChar ch = src[i];
        // Skips to the newline; the loop's increment then steps past it.
        if (ch == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                ++i;
        } else if (ch == '/' && i + 1 < n && src[i + 1] == '*') {
            // i lands on the star of the closing pair, ++i moves it to the slash, and the loop
            // steps past that; an unclosed comment ends the scan.
            i = src.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            ++i;
        } else if (ch == '\'') {
            // A character literal is skipped whole, so a double quote inside one does not open a
            // string; a backslash also skips the character after it.
            for (++i; i < n && src[i] != '\''; ++i)
                if (src[i] == '\\')
                    ++i;
        } else if (ch == '"') {
            std::u32string text;
            for (++i; i < n && src[i] != '"'; ++i) {
                if (src[i] != '\\') {
                    // A surrogate pair becomes one code point and its low half is skipped, so the
                    // font check sees the real character.
                    const char32_t c = src[i].isHighSurrogate() && i + 1 < n
                        ? QChar::surrogateToUcs4(src[i], src[i + 1])
                        : src[i].unicode();
                    if (c > 0xFFFF)
                        ++i;
                    text += c;
                    continue;
                }
                const QChar e = src[++i];
                switch (e.toLatin1()) {
                case 'n': text += U'\n'; break;
                case 'r': text += U'\r'; break;
                case 't': text += U'\t'; break;
                case 'u': text += hex(i, 4); break;
                case 'U': text += hex(i, 8); break;
                case 'x': text += hex(i, 2); break;
                default:
                    // Every digit is consumed and a NUL is recorded; undrawable skips characters
                    // below 0x20 anyway.
                    if (e.isDigit()) { // octal: control characters only here
                        while (i + 1 < n && src[i + 1].isDigit())
                            ++i;
                        text += U'\0';
                    } else {
                        // Other escapes, such as a backslash before a quote or before another
                        // backslash, stand for the character itself.
                        text += e.unicode();
                    }
                }
            }
            // Each literal is its own entry; adjacent literals are not joined.
            out << QString::fromUcs4(text.data(), qsizetype(text.size()));
        }
    }
    return out;
}

struct Text {
    QString text, where;
    QFont font;
};

// What the widget draws, with the font it draws it in.
void widgetTexts(QWidget *w, std::vector<Text> &out)
{
    // Texts are labelled with the object name, or the class name when there is none, so a failure
    // points at the widget.
    const QString where =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    auto add = [&](const QString &t) {
        if (!t.isEmpty())
            out.push_back({t, where, w->font()});
    };
    // Only a top-level window draws its title.
    if (w->isWindow())
        add(w->windowTitle());
    add(w->toolTip());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        add(b->text());
    if (auto *l = qobject_cast<QLabel *>(w))
        add(l->text());
    if (auto *g = qobject_cast<QGroupBox *>(w))
        add(g->title());
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        add(e->displayText());
        add(e->placeholderText());
    }
    if (auto *c = qobject_cast<QComboBox *>(w))
        for (int i = 0; i < c->count(); ++i)
            add(c->itemText(i));
    if (auto *t = qobject_cast<QTabBar *>(w))
        for (int i = 0; i < t->count(); ++i)
            add(t->tabText(i));
    // A tree view's header captions and every cell come from its model and are drawn in the view's
    // font.
    if (auto *v = qobject_cast<QTreeView *>(w)) {
        const QAbstractItemModel *m = v->model();
        for (int col = 0; col < m->columnCount(); ++col)
            add(m->headerData(col, Qt::Horizontal).toString());
        for (int r = 0; r < m->rowCount(); ++r)
            for (int col = 0; col < m->columnCount(); ++col)
                add(m->index(r, col).data().toString());
    }
    if (auto *l = qobject_cast<QListWidget *>(w))
        for (int i = 0; i < l->count(); ++i)
            add(l->item(i)->text());
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        add(m->toPlainText());
}

// "where: text [U+XXXX ...]" for each text with a character the font lacks.
QStringList undrawable(const std::vector<Text> &texts)
{
    QStringList missing;
    for (const Text &t : texts) {
        const QFontMetrics fm(t.font);
        QStringList lacking;
        // Characters below 0x20 and DEL are not drawn as glyphs, so a newline in a message is not
        // counted as missing; a missing é is listed as U+00E9.
        for (char32_t c : t.text.toUcs4())
            if (c >= 0x20 && c != 0x7F && !fm.inFontUcs4(c))
                lacking << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        if (!lacking.isEmpty())
            missing << t.where + QStringLiteral(": ") + t.text + QStringLiteral(" [") + lacking.join(' ') + ']';
    }
    return missing;
}

bool contains(const std::vector<Text> &texts, const QString &wanted)
{
    return std::any_of(texts.begin(), texts.end(), [&](const Text &t) { return t.text.contains(wanted); });
}

TEST(Glyphs, EveryTextOfTheWindowsCanBeDrawn)
{
    fake::reset();
    testing_support::Forms forms;
    // Checking each pointer for null also makes sure all five dialogs exist before allWidgets is
    // read.
    const QWidget *netDialogs[] = {locateForm, ChangeIPdlg, fSetdlg, fPhSetDlg, fNhSetDlg}; // built on first use
    EXPECT_TRUE(std::all_of(std::begin(netDialogs), std::end(netDialogs), [](const QWidget *d) { return d; }));
    std::vector<Text> texts;
    for (QWidget *w : QApplication::allWidgets())
        widgetTexts(w, texts);
    // The texts that need more than a Latin font are among them.
    ASSERT_TRUE(contains(texts, QStringLiteral("Please input device IP\uFF1A")));
    // A caption of the main window, so the walk reached its tabs as well.
    ASSERT_TRUE(contains(texts, QStringLiteral("Reader Parameters")));
    EXPECT_EQ(undrawable(texts), QStringList());
}

TEST(Glyphs, EveryTextOfTheCodeCanBeDrawnInAMessageBox)
{
    // Message texts are checked against a message box's font, not against each widget's own font.
    const QMessageBox box; // the font message texts and log lines are drawn in
    std::vector<Text> texts;
    for (const char *dir : {"app", "reader", "tags", "netdev"}) {
        QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR "/") + QLatin1String(dir), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            // Read as UTF-8, so literals written in non-Latin characters reach the check as those
            // characters.
            for (const QString &literal : stringLiterals(QString::fromUtf8(f.readAll())))
                texts.push_back({literal, QFileInfo(f).fileName(), box.font()});
        }
    }
    // These two must be found decoded, so a scan that missed the sources or left escapes undecoded
    // cannot pass with an empty or wrong list.
    ASSERT_TRUE(contains(texts, QStringLiteral("\u7F51\u53E3\u901A\u8BAF\u9519\u8BEF"))); // the TCP/IP error
    ASSERT_TRUE(contains(texts, QStringLiteral("\u201C")));
    EXPECT_EQ(undrawable(texts), QStringList());
}

} // namespace
