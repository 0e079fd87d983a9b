#include "app/Pages.h"

#include <QWidget>

void buildReaderParametersPage(QWidget *page) { buildPanel1(page); }
void buildTabSheet3(QWidget *) {}
