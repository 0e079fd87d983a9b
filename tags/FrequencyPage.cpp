#include "app/Pages.h"

void buildFrequencyPage(QWidget *) {}
