// Small constructors for declared controls: each sets the control's name (the
// name handlers and tests find it by), caption, defaults and limits.
#pragma once
#include "Vcl.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTreeWidget>

namespace forms {

QGroupBox *group(QWidget *parent, const char *name, const QString &caption);
QLabel *label(QWidget *parent, const char *name, const QString &caption);
QPushButton *button(QWidget *parent, const char *name, const QString &caption);
// A speed button that stays down while its operation runs.
QPushButton *toggleButton(QWidget *parent, const char *name, const QString &caption);
// maxLength 0 means no limit.
QLineEdit *edit(QWidget *parent, const char *name, const QString &text = {}, int maxLength = 0, bool readOnly = false);
// A masked edit; `mask` in Qt's input-mask syntax.
QLineEdit *maskEdit(QWidget *parent, const char *name, const QString &mask, const QString &text = {});
// A drop-down list: only its items can be chosen; index -1 selects nothing.
TComboBox *dropDown(QWidget *parent, const char *name, const QStringList &items, int index = -1);
// An editable combo box with a free text.
TComboBox *comboEdit(QWidget *parent, const char *name, const QStringList &items, const QString &text = {});
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, bool checked = false);
QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, bool checked = false);
QListWidget *listBox(QWidget *parent, const char *name);
QPlainTextEdit *memo(QWidget *parent, const char *name, bool readOnly = false);
// A report-style list view with the given column headings.
QTreeWidget *listView(QWidget *parent, const char *name, const QStringList &columns);

// Items "0" .. "n-1" followed by `suffix`, a common list shape.
QStringList numbered(int from, int to, const QString &suffix = {});

// The window's one fixed-pitch font, for texts that line up by character
// (hex columns, the frequency lines, typed addresses): one family, so one
// more font to load at most.
QFont fixedFont();

} // namespace forms
