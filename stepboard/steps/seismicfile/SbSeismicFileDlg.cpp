#include "steps/seismicfile/SbSeismicFile.h"

void SbSeismicFile::EditParameters() {}
