/*
 * Enters the field-input step types in the registry it is given, one of them under two codes.
 */
#include "steps/fieldinput/FieldInputSteps.h"

#include "engine/StepRegistry.h"
#include "steps/fieldinput/SbAutoSeisFilesExport.h"
#include "steps/fieldinput/SbAutoSeisRealTimeInput.h"
#include "steps/fieldinput/SbFairfieldInput.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/fieldinput/SbSeg2Import.h"
#include "steps/fieldinput/SbSegdImport.h"
#include "steps/fieldinput/SbTcpipFieldFiles.h"
#include "steps/fieldinput/SbVTapeInput.h"

void RegisterFieldInputSteps(StepRegistry& registry)
{
    registry.Add<SbAutoSeisFilesExport>();
    registry.Add<SbAutoSeisRealTimeInput>();
    // The same class also serves code 1329: the factory passes SecondInfo, since a
    // default-constructed step would carry Info and with it code 1327.
    registry.Add(SbAutoSeisRealTimeInput::SecondInfo.Code, [] {
        return std::make_unique<SbAutoSeisRealTimeInput>(SbAutoSeisRealTimeInput::SecondInfo);
    });
    registry.Add<SbFairfieldInput>();
    registry.Add<SbRealTimeInput>();
    registry.Add<SbSeg2Import>();
    registry.Add<SbSegdImport>();
    registry.Add<SbTcpipFieldFiles>();
    registry.Add<SbVTapeInput>();
}
