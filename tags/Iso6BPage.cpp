#include "app/Pages.h"

void build6BPage(QWidget *) {}
void attach6BGroups(TfrmZerboltdemomain &) {}
