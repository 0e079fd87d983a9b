#include "app/Pages.h"

void buildTcpipConfigPage(QWidget *) {}
void attachNetGroups(TfrmZerboltdemomain &) {}
void createNetDialogs(TfrmZerboltdemomain &) {}
