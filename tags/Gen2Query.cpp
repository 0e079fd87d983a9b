#include "Gen2Groups.h"

void attachGen2Query(TfrmZerboltdemomain &) {}
