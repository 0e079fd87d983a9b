#include "Tour.h"

void runReaderTour(TourContext &) {}
