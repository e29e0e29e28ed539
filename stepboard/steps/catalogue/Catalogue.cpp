/*
 * Gathers the steps of all families into one registry that the whole program shares. Each family
 * has a Register function that adds its own steps to the registry passed to it, so a family takes
 * part only if it is called here.
 */
#include "steps/catalogue/Catalogue.h"

#include "steps/amplitude/AmplitudeSteps.h"
#include "steps/auxiliary/AuxiliarySteps.h"
#include "steps/decon/DeconSteps.h"
#include "steps/display/DisplaySteps.h"
#include "steps/editing/EditingSteps.h"
#include "steps/fieldinput/FieldInputSteps.h"
#include "steps/filter/FilterSteps.h"
#include "steps/geometry/GeometrySteps.h"
#include "steps/migration/MigrationSteps.h"
#include "steps/multichannel/MultichannelSteps.h"
#include "steps/multicomponent/MulticomponentSteps.h"
#include "steps/noise/NoiseSteps.h"
#include "steps/quality/QualitySteps.h"
#include "steps/radon_taup/RadonTaupSteps.h"
#include "steps/raytracing/RaytracingSteps.h"
#include "steps/seismicfile/SeismicFileSteps.h"
#include "steps/spectral/SpectralSteps.h"
#include "steps/stack/StackSteps.h"
#include "steps/statics/StaticsSteps.h"
#include "steps/velocity/VelocitySteps.h"
#include "steps/vsp/VspSteps.h"

const StepRegistry& BuiltInSteps()
{
    // The lambda runs once, on the first call, and C++ makes other threads that arrive meanwhile
    // wait for it. After that the registry is const and is only read.
    static const StepRegistry steps = [] {
        StepRegistry registry;
        RegisterAmplitudeSteps(registry);
        RegisterAuxiliarySteps(registry);
        RegisterDeconSteps(registry);
        RegisterDisplaySteps(registry);
        RegisterEditingSteps(registry);
        RegisterFieldInputSteps(registry);
        RegisterFilterSteps(registry);
        RegisterGeometrySteps(registry);
        RegisterMigrationSteps(registry);
        RegisterMultichannelSteps(registry);
        RegisterMulticomponentSteps(registry);
        RegisterNoiseSteps(registry);
        RegisterQualitySteps(registry);
        RegisterRadonTaupSteps(registry);
        RegisterRaytracingSteps(registry);
        RegisterSeismicFileSteps(registry);
        RegisterSpectralSteps(registry);
        RegisterStackSteps(registry);
        RegisterStaticsSteps(registry);
        RegisterVelocitySteps(registry);
        RegisterVspSteps(registry);
        return registry;
    }();
    // The object is static, so the reference stays valid until the program's static objects are
    // destroyed, and callers need no copy.
    return steps;
}
