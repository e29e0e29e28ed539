#include "steps/amplitude/SbAngleAnalysisDlg.h"

#include "steps/amplitude/SbAngleAnalysis.h"

namespace Ui {
namespace {

// One at most is on. Switching the card off chooses the constant.
Form VelocitySources(SbAngleAnalysis& step)
{
    static constexpr const char *card = "UseCardVelocity", *seismic = "UseSeismicVelocity",
                                *constant = "UseConstantVelocity";
    const auto source = [](const char* name, const char* text, bool& on) {
        return Check(name, text, on).OnClick([name](Controls& controls) {
            if (!controls.IsOn(name) && name != card)
                return;
            const char* const chosen = controls.IsOn(name) ? name : constant;
            for (const char* box : {card, seismic, constant})
                controls.SetValue(box, box == chosen);
        });
    };
    return Column{source(card, "Use velocity field from data file", step.VelocityPort.InUse),
                  source(seismic, "Use velocity field  from seismic file", step.UseSeismicVelocity),
                  source(constant, "Use constant velocity", step.UseConstantVelocity)};
}

} // namespace

Form AngleGroups(SbAngleAnalysis& step)
{
    using enum SbAngleAnalysis::Ray;
    using enum SbAngleAnalysis::VelocityFit;
    return Column{
        RadioGroup{"Velocity curve fit type", step.FitType,
                   Row{Radio("PolynomialFit", "Polynomial fit", Polynomial),
                       Radio("SplineFit", "Spline fit", Spline).Otherwise()}},
        RadioGroup{"Ray tracing type", step.RayMethod,
                   Grid{Row{Radio("Eikonal", "Eikonal", Eikonal).Disabled(),
                            Radio("StraightRay", "Straight ray", Straight)},
                        Row{Radio("PerturbedRay", "Perturbed ray", Perturbed).Otherwise(),
                            Radio("CurvedRay", "Curved ray", Curved)}}},
        Group{"Angle range", Number("MinAngle", "Minimum angle", step.MinAngle).Decimals(1),
              Number("MaxAngle", "Maximum angle", step.MaxAngle).Decimals(1)},
        Group{"Velocity field definition", VelocitySources(step),
              Number("ConstantVelocity", "Constant velocity", step.ConstantVelocity)
                  .Decimals(1)
                  .EnabledBy("UseConstantVelocity"),
              Number("VelocityScalar", "Scale input velocities by (%)", step.VelocityScalar).Decimals(1)},
    };
}

} // namespace Ui
