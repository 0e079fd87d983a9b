#include "app/fZerboltdemomain.h"

void TfrmZerboltdemomain::InitComList() {}
void TfrmZerboltdemomain::InitReaderList() {}
