#include "steps/seismicfile/SbSegyExport.h"

void SbSegyExport::EditParameters() {}
