#include "Gen2Groups.h"

void attachGen2Memory(TfrmZerboltdemomain &) {}
