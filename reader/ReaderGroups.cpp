#include "app/Pages.h"

void attachReaderGroups(TfrmZerboltdemomain &) {}
