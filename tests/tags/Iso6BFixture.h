// The "18000-6B Test" page on an open fake link (reader FF on handle 3),
// with its enabling brought up to date as an idle moment would.
#pragma once
#include "ReaderFixture.h"

#include "tags/Iso6BMemory.h"
#include "tags/Iso6BQuery.h"

#include <QTreeView>

class Iso6BTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        fakeLinkOpen();
        runIdleUpdate();
    }

    Iso6BQuery &query() { return group<Iso6BQuery>(w); }
    Iso6BMemory &memory() { return group<Iso6BMemory>(w); }
    QAbstractButton *button(const char *name) { return c<QAbstractButton>(name); }
    void setText(const char *edit, const char *text) { c<QLineEdit>(edit)->setText(QString::fromLatin1(text)); }

    // The command log after its time "hh:mm:ss".
    QString log() { return w.statusText(0).mid(8); }
    static QString logged(const char *command, const char *tail)
    {
        return QStringLiteral(" \u201C%1\u201D %2").arg(QString::fromLatin1(command), QString::fromLatin1(tail));
    }

    // The rows of ListView_ID_6B as "No. ID Times".
    QStringList rows()
    {
        QStringList out;
        for (const QStringList &r : testing_support::tagRows(c<QWidget>("ListView_ID_6B")))
            out << r.join(QLatin1Char(' '));
        return out;
    }
    QStringList idChoices()
    {
        auto *box = c<QComboBox>("ComboBox_ID1_6B");
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};
