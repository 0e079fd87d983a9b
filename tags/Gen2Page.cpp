#include "app/Pages.h"

void buildGen2Page(QWidget *) {}
void attachGen2Groups(TfrmZerboltdemomain &) {}
