/*
 * Builds and shows the form of the mask model step, with one group for the source of the traces,
 * one for the masked interval and one for the side that is masked. Choosing a file closes the
 * fields that it replaces, in line with the step, where a linked dataset or card takes precedence
 * over the typed values.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbBuildMaskModel.h"

namespace Ui {

Form SbBuildMaskModelUi(SbBuildMaskModel& step)
{
    // Built apart from the groups, so that one DisabledBy closes the four fields together.
    const Form manualGeometry = Column{
        Number("NumberOfLines", "Number of lines", step.NumberOfLines),
        Number("NumberOfLocations", "Number of locations", step.NumberOfLocations),
        Number("SamplingInterval", "Sampling interval (ms)", step.SamplingInterval),
        Number("NumberOfSamples", "Number of samples", step.NumberOfSamples),
    };
    const Form timeGate = Column{
        Number("UpperBoundary", "Top limit (ms)", step.UpperBoundary),
        Number("LowerBoundary", "Bottom limit (ms)", step.LowerBoundary),
    };
    // Of the two flags in the last group, PrepareSamples reads MaskInside alone, and only for the
    // time gate.
    return Column{
        Group{"Define geometry",
              FlagRadio("UseAuxiliarySeismicFile", "Define geometry from auxiliary seismic file",
                        step.GeometryPort.InUse),
              FlagRadio("DefineGeometryManually", "Define geometry manually", step.DefineGeometryManually),
              manualGeometry.DisabledBy("UseAuxiliarySeismicFile")}
            .Named("DefineGeometryGroupBox"),
        Group{"Define masked interval",
              FlagRadio("UseConstantTimeGate", "Use constant time gate ", step.UseConstantTimeGate),
              FlagRadio("UseSurgicalMute", "Use surgical mute file", step.MutePort.InUse),
              timeGate.DisabledBy("UseSurgicalMute")}
            .Named("MaskedIntervalGroupBox"),
        Group{"Define masked area", FlagRadio("MaskInside", "Mask inside", step.MaskInside),
              FlagRadio("MaskOutside", "Mask outside", step.MaskOutside)}
            .Named("MaskedAreaGroupBox"),
    };
}

} // namespace Ui

class SbBuildMaskModelDlg : public StepDialog
{
public:
    explicit SbBuildMaskModelDlg(SbBuildMaskModel& step) : StepDialog(step, Ui::SbBuildMaskModelUi(step)) {}
};

void SbBuildMaskModel::EditParameters() { SbBuildMaskModelDlg(*this).exec(); }
