#include "Tour.h"

void runNetTour(TourContext &) {}
