/*
 * Builds the settings dialog of the 2-D prestack datuming step as a form of two columns and runs
 * it from EditParameters. The controls are bound to the step's members, apart from the output
 * resampling group, which is bound to none. A change of the source or receiver choice also resets
 * the two datum header controls.
 */
#include "steps/kit/StepDialog.h"
#include "steps/raytracing/Sb2DPrestackDatuming.h"

namespace Ui {

namespace {

Form Field(const QString& name, const char* label, const NumberBinding& value)
{
    return Number(name, label, value);
}

/// Redatuming sources reads their easting and datum; receivers, their depth and datum.
void ChooseDatumHeaders(Controls& controls)
{
    // The choice is read from its control rather than from the step. Controls are found by name
    // here, so a control renamed in the form below needs the same change in this function.
    const bool sources = controls.Value<int>("SrcOrRecHeader") == 0;
    // These two calls replace whatever header keys had been picked before the choice changed.
    controls.SetValue("FromDatumHeader", sources ? 29 : 32);
    controls.SetValue("ToDatumHeader", sources ? 22 : 23);
}

} // namespace

Form Sb2DPrestackDatumingUi(Sb2DPrestackDatuming& step)
{
    // Of this group only the two reference values enter the datuming. The other six are taken
    // afresh from each record, though a first coordinate below 0 is still refused.
    const Form datuming =
        Group{"Datuming parameters",
              Field("FirstShotXcoord", "First shot X-coordnate", step.FirstShotXcoord),
              Field("ShotHorizentalSpacing", "Shot horizental spacing", step.ShotHorizentalSpacing),
              Field("FirstRecXcoord", "First receiver X-coordinate", step.FirstRecXcoord),
              Field("NumberOfShot", "Number of shots", step.NumberOfShot),
              Field("RecHorizentalSpacing", "Receiver horizental spacing", step.RecHorizentalSpacing),
              Field("NumberOfRec", "Number of receivers", step.NumberOfRec),
              Field("RefVelocityAtSurf", "Reference surface velocity (m/s)", step.RefVelocityAtSurf),
              Field("RefVelocityGradient", "Reference velocity gradient", step.RefVelocityGradient)};

    const Form tables = Group{
        "Traveltime table parameters",
        Number("XcoordOfFirstSrc", "X-coordinate of first source", step.XcoordOfFirstSrc),
        Field("XcoordIncOfSrc", "X-coordinate increment of sources", step.XcoordIncOfSrc),
        Field("LateralIntervalTimeTab", "Lateral traveltime trace interval", step.LateralIntervalTimeTab),
        Number("NbrOfSrc", "Number of sources", step.NbrOfSrc)};

    // The order of the items carries meaning: the step tests both choices against 0, which must
    // stay with sources and with upward.
    const Form headers =
        Group{"Datuming",
              Combo("SrcOrRecHeader", "Sources or receivers", step.SrcOrRec,
                    Items{"Redatum sources", "Redatum receivers"})
                  .OnChange(ChooseDatumHeaders),
              Combo("UpOrDownHeader", "Upward or downward", step.UpOrDown,
                    Items{"Upward datuming", "Downward datuming"}),
              Combo("FromDatumHeader", "From datum", step.FromDatumHeaderValue, HeaderKeys()),
              Combo("ToDatumHeader", "To datum", step.ToDatumHeaderValue, HeaderKeys())};

    const Form migration =
        Group{"Migration parameters",
              Field("FreqHighCut", "Frequency highcut", step.FreqHighCut),
              Field("MaxAbsOffset", "Maximum absolute offset", step.MaxAbsOffset),
              Field("MigAngleAperature", "Migration angle aperature (deg)", step.MigAngleAperature),
              Field("MigLateralAperature", "Migration lateral aperature", step.MigLateralAperature),
              Check("AntiAliase", "Antialias filter", step.AntiAliase)};

    // Shown, but not one of the step's settings.
    const Form resampling =
        Group{"", Check("ResampleOutput", "Output resampling"),
              Text("OutputFirstDepthSample", "First depth sample").EnabledBy("ResampleOutput"),
              Text("OutputDepthInterval", "Depth interval").EnabledBy("ResampleOutput")};

    return Row{Column{datuming, tables}, Column{headers, migration, resampling}};
}

} // namespace Ui

// The form is built anew at each call, from the values that the step holds at that time.
void Sb2DPrestackDatuming::EditParameters() { StepDialog(*this, Ui::Sb2DPrestackDatumingUi(*this)).exec(); }
