#include "steps/seismicfile/SbSegyImport.h"

void SbSegyImport::EditParameters() {}
