#include "steps/seismicfile/SbSegyFieldFilesExport.h"

void SbSegyFieldFilesExport::EditParameters() {}
