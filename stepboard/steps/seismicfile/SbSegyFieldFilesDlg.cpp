#include "steps/seismicfile/SbSegyFieldFiles.h"

void SbSegyFieldFiles::EditParameters() {}
