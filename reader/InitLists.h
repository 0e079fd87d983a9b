// Start-up contents of the port list and of every selection list, the
// hidden tag pages' and the analysis page's too.
#pragma once
#include "ReaderControls.h"
#include "tags/FrequencyControls.h"
#include "tags/Gen2Controls.h"
#include "tags/Iso6BControls.h"

void InitComList(const ReaderControls &c);
void InitReaderList(const ReaderControls &c, const Gen2Controls &g, const Iso6BControls &b, const FrequencyControls &f);
