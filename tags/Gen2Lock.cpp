#include "Gen2Groups.h"

void attachGen2Lock(TfrmZerboltdemomain &) {}
