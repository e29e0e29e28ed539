/*
 * Builds the controls for fit type, ray method, angle range and velocities that the angle steps'
 * dialogs share. AngleGroups lays them out over the step's own fields and takes the choice of
 * velocity source from VelocitySources.
 */
#include "steps/amplitude/SbAngleAnalysisDlg.h"

#include "steps/amplitude/SbAngleAnalysis.h"
#include "steps/kit/MoveoutForms.h"

namespace Ui {
namespace {

Form VelocitySources(SbAngleAnalysis& step)
{
    // The card's check box works on the port's InUse flag, the other two on plain flags of the
    // step.
    return OneSourceOf(
        "Velocity", Check("UseCardVelocity", "Use velocity field from data file", step.VelocityPort.InUse),
        Check("UseSeismicVelocity", "Use velocity field  from seismic file", step.UseSeismicVelocity),
        Check("UseConstantVelocity", "Use constant velocity", step.UseConstantVelocity));
}

} // namespace

Form AngleGroups(SbAngleAnalysis& step)
{
    using enum SbAngleAnalysis::Ray;
    using enum SbAngleAnalysis::VelocityFit;
    // The constant can be edited only while its box is checked, yet the computation uses it
    // whenever no card is linked. The Eikonal button is disabled, and the parameter table lists
    // only the other three ray methods.
    return Column{
        RadioGroup{"Velocity curve fit type", step.FitType,
                   Row{Radio("PolynomialFit", "Polynomial fit", Polynomial),
                       Radio("SplineFit", "Spline fit", Spline).Otherwise()}},
        RadioGroup{"Ray tracing type", step.RayMethod,
                   Grid{Row{Radio("Eikonal", "Eikonal", Eikonal).Disabled(),
                            Radio("StraightRay", "Straight ray", Straight)},
                        Row{Radio("PerturbedRay", "Perturbed ray", Perturbed).Otherwise(),
                            Radio("CurvedRay", "Curved ray", Curved)}}},
        Group{"Angle range", Number("MinAngle", "Minimum angle", step.MinAngle),
              Number("MaxAngle", "Maximum angle", step.MaxAngle)},
        Group{"Velocity field definition", VelocitySources(step),
              Number("ConstantVelocity", "Constant velocity", step.ConstantVelocity)
                  .EnabledBy("UseConstantVelocity"),
              Number("VelocityScalar", "Scale input velocities by (%)", step.VelocityScalar)},
    };
}

} // namespace Ui
