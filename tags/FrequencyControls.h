// The controls of the "Frequency Analysis" page (TabSheet1) that its
// handlers and the window use, as buildFrequencyPage() returns them; each is
// named as its object name.
#pragma once
#include "app/platform/Vcl.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

struct FrequencyControls {
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button19 = nullptr, *Button20 = nullptr, *Button18 = nullptr;
    TComboBox *ComboBox8 = nullptr;
    QPushButton *Button21 = nullptr, *Button23 = nullptr;
    QLabel *Label_AnalysisProgress = nullptr;
};
