// Declared controls of the "Frequency Analysis" page.
#include "app/Pages.h"
#include "FrequencyAnalysis.h"
#include "platform/Forms.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

FrequencyControls buildFrequencyPage(QWidget *page)
{
    FrequencyControls c;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);

    // The lines align their columns with blanks, so the list uses a fixed font.
    const QFont fixed = forms::fixedFont();
    auto *list = c.ListBox1 = forms::listBox(page, "ListBox1");
    // Headings over the columns of a line: label (25 characters with its
    // blanks), count (23), percentage.
    const int ch = QFontMetrics(fixed).horizontalAdvance(QLatin1Char(' '));
    const int frame = list->frameWidth() + 4;
    auto *headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addSpacing(frame);
    auto *freq = forms::label(page, "Label48", QStringLiteral("Frequency"));
    freq->setFixedWidth(25 * ch);
    auto *times = forms::label(page, "Label49", QStringLiteral("Times"));
    times->setFixedWidth(23 * ch);
    headings->addWidget(freq);
    headings->addWidget(times);
    headings->addWidget(forms::label(page, "Label50", QStringLiteral("Percentage")), 1);
    list->setFont(fixed);
    list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *body = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    listColumn->addLayout(headings);
    listColumn->addWidget(list, 1);
    body->addLayout(listColumn, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(20);
    buttons->addWidget(c.Button19 = forms::button(page, "Button19", QStringLiteral("Start")));
    auto *stop = c.Button20 = forms::button(page, "Button20", QStringLiteral("Stop"));
    stop->setEnabled(false);
    buttons->addWidget(stop);
    buttons->addWidget(c.Button18 = forms::button(page, "Button18", QStringLiteral("Clear")));
    buttons->addSpacing(24);
    buttons->addWidget(forms::label(page, "Label54", QStringLiteral("Frequency hopping mode:")));
    buttons->addWidget(c.ComboBox8 = forms::dropDown(page, "ComboBox8", {}));
    auto *fhss = new QHBoxLayout;
    fhss->addWidget(c.Button21 = forms::button(page, "Button21", QStringLiteral("Set")));
    fhss->addWidget(c.Button23 = forms::button(page, "Button23", QStringLiteral("Get")));
    buttons->addLayout(fhss);
    buttons->addStretch(1);
    // How far a run is, below everything else: it never widens the column,
    // so no control moves when it speaks.
    auto *progress = c.Label_AnalysisProgress = forms::label(page, "Label_AnalysisProgress", QString());
    progress->setWordWrap(true);
    progress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress->setMinimumHeight(2 * progress->fontMetrics().lineSpacing());
    buttons->addWidget(progress);
    body->addLayout(buttons);
    v->addLayout(body, 1);
    return c;
}

FrequencyAnalysis *attachAnalysisGroups(PageServices &w, const FrequencyControls &c, ReaderInfo &info)
{
    return new FrequencyAnalysis(w, c, info);
}
