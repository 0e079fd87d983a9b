#include "Gen2Groups.h"

void attachGen2Protect(TfrmZerboltdemomain &) {}
