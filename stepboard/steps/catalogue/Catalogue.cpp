#include "steps/catalogue/Catalogue.h"

#include "steps/amplitude/AmplitudeSteps.h"
#include "steps/auxiliary/AuxiliarySteps.h"
#include "steps/decon/DeconSteps.h"
#include "steps/filter/FilterSteps.h"
#include "steps/noise/NoiseSteps.h"
#include "steps/seismicfile/SeismicFileSteps.h"
#include "steps/stack/StackSteps.h"
#include "steps/velocity/VelocitySteps.h"

const StepRegistry& BuiltInSteps()
{
    static const StepRegistry steps = [] {
        StepRegistry registry;
        RegisterAmplitudeSteps(registry);
        RegisterAuxiliarySteps(registry);
        RegisterDeconSteps(registry);
        RegisterFilterSteps(registry);
        RegisterNoiseSteps(registry);
        RegisterSeismicFileSteps(registry);
        RegisterStackSteps(registry);
        RegisterVelocitySteps(registry);
        return registry;
    }();
    return steps;
}
