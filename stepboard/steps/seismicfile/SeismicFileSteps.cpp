/*
 * Adds six step types to the registry in one call; a further step of this group needs its header
 * included here and its type in the list.
 */
#include "steps/seismicfile/SeismicFileSteps.h"

#include "engine/StepRegistry.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSegyFieldFiles.h"
#include "steps/seismicfile/SbSegyFieldFilesExport.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/seismicfile/SbSelectTraces.h"

void RegisterSeismicFileSteps(StepRegistry& registry)
{
    registry.Add<SbSegyExport, SbSegyImport, SbSeismicFile, SbSegyFieldFiles, SbSelectTraces,
                 SbSegyFieldFilesExport>();
}
