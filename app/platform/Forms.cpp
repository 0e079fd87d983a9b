/*
 * Each factory creates a Qt control under the given parent, which then owns it. It sets the
 * control's object name from a Latin-1 C string through one helper, applies the caption and
 * options, and returns the control for the caller to place in a layout.
 */
#include "Forms.h"

#include <QFontDatabase>
#include <QHeaderView>

namespace forms {
namespace {

template <class W> W *named(W *w, const char *name)
{
    // Returning the same pointer lets each factory create, name and keep configuring the control
    // in one expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

QGroupBox *group(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QGroupBox(caption, parent), name);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QLabel(caption, parent), name);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

QPushButton *toggleButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = button(parent, name, caption);
    b->setCheckable(true);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text, int maxLength, bool readOnly)
{
    auto *e = named(new QLineEdit(text, parent), name);
    // Zero or a negative length leaves QLineEdit's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QLineEdit *maskEdit(QWidget *parent, const char *name, const QString &mask, const QString &text)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setInputMask(mask);
    // The text is set after the mask so the mask applies to it; an empty text is not set at all.
    if (!text.isEmpty())
        e->setText(text);
    return e;
}

TComboBox *dropDown(QWidget *parent, const char *name, const QStringList &items, int index)
{
    auto *c = named(new TComboBox(parent), name);
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

TComboBox *comboEdit(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    auto *c = named(new TComboBox(parent), name);
    c->setEditable(true);
    // NoInsert keeps typed text out of the item list, so pressing Enter adds no entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Adding items selects the first one and copies it into the edit, so the selection is cleared
    // before the free text is set.
    c->setCurrentIndex(-1);
    c->setEditText(text);
    return c;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *c = named(new QCheckBox(caption, parent), name);
    c->setChecked(checked);
    return c;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *r = named(new QRadioButton(caption, parent), name);
    r->setChecked(checked);
    return r;
}

QListWidget *listBox(QWidget *parent, const char *name) { return named(new QListWidget(parent), name); }

QPlainTextEdit *memo(QWidget *parent, const char *name, bool readOnly)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    m->setReadOnly(readOnly);
    return m;
}

QTreeWidget *listView(QWidget *parent, const char *name, const QStringList &columns)
{
    auto *v = named(new QTreeWidget(parent), name);
    v->setColumnCount(columns.size());
    v->setHeaderLabels(columns);
    // With no root decoration, single selection and full-row focus, the tree reads as a flat
    // report list, and the last column takes the remaining width.
    v->setRootIsDecorated(false);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setAllColumnsShowFocus(true);
    v->header()->setStretchLastSection(true);
    return v;
}

QStringList numbered(int from, int to, const QString &suffix)
{
    QStringList items;
    // The range is inclusive: numbered(1, 3, "x") gives "1x", "2x", "3x", and from greater than to
    // gives an empty list.
    for (int i = from; i <= to; ++i)
        items << QString::number(i) + suffix;
    return items;
}

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

} // namespace forms
