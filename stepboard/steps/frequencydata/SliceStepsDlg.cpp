/*
 * Builds the parameter forms of three slice steps and opens them as dialogs. Each form function
 * lays out controls over the members of the step it is given, and a StepDialog subclass wraps the
 * form and names it. EditParameters creates that dialog for its own step and runs it until the
 * user closes it.
 */
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbTimeSlice.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// EnabledBy refers to controls by the names given here, not by member: the check box is
// CreateAttributeSlice, the member CreateAttributeSlices. The conditions nest, so the sample
// counts need both the selected slices and the RMS box; with all input data chosen, both lower
// groups are disabled.
Form SbTimeSliceUi(SbTimeSlice& step)
{
    return Column{
        Group{"Data selection",
              Radios{step.SelectedData, Radio("AllData", "All input data", false).Otherwise(),
                     Radio("SelectedData", "Selected time slices", true)}}
            .Named("dataSelectionBox"),
        Group{"Time Slice selection",
              Number("FirstSlice", "Time of first slice (ms)", step.FirstSlice).LabelNamed("FirstSliceTxt"),
              Number("LastSlice", "Time of last slice (ms)", step.LastSlice).LabelNamed("LastSliceTxt"),
              Number("SliceIncrement", "Time slice increment (ms)", step.SliceIncrement)
                  .LabelNamed("SliceIncrementTxt")}
            .Named("timeSliceSelectionBox")
            .EnabledBy("SelectedData"),
        Group{"Attribute slices",
              Check("CreateAttributeSlice", "Create RMS amplitude slices", step.CreateAttributeSlices),
              Spin("SamplesAbove", "Samples above slice", step.SamplesAbove)
                  .LabelNamed("SamplesAboveTxt")
                  .EnabledBy("CreateAttributeSlice"),
              Spin("SamplesBelow", "Samples below slice", step.SamplesBelow)
                  .LabelNamed("SamplesBelowTxt")
                  .EnabledBy("CreateAttributeSlice")}
            .Named("attributeSlicesBox")
            .EnabledBy("SelectedData"),
    };
}

// The box works on the port's own InUse flag, the one that decides the header source in the job.
Form SbTimeSliceToTraceUi(SbTimeSliceToTrace& step)
{
    return Column{Check("RestoreHeaders", "Restore headers from original data", step.SeismicPort.InUse)};
}

// MaxTime stays open whichever way the box is set; CheckValues in the dialog ties the two
// together.
Form SbFreqSliceToTimeTraceUi(SbFreqSliceToTimeTrace& step)
{
    return Column{
        Number("MaxTime", "Output maximum time (ms)", step.MaxTime).LabelNamed("MaxTimeTx"),
        Check("RestoreHeaders", "Restore headers from original data", step.SeismicPort.InUse),
    };
}

} // namespace Ui

class SbTimeSliceDlg : public StepDialog
{
public:
    explicit SbTimeSliceDlg(SbTimeSlice& step) : StepDialog(step, Ui::SbTimeSliceUi(step))
    {
        setObjectName("SbTimeSliceUi");
    }
};

class SbTimeSliceToTraceDlg : public StepDialog
{
public:
    explicit SbTimeSliceToTraceDlg(SbTimeSliceToTrace& step)
        : StepDialog(step, Ui::SbTimeSliceToTraceUi(step))
    {
        setObjectName("SbTimeSliceToTraceUi");
    }
};

class SbFreqSliceToTimeTraceDlg : public StepDialog
{
public:
    explicit SbFreqSliceToTimeTraceDlg(SbFreqSliceToTimeTrace& step)
        : StepDialog(step, Ui::SbFreqSliceToTimeTraceUi(step))
    {
        setObjectName("SbFreqSliceToTimeTraceUi");
    }

private:
    bool CheckValues() override
    {
        // The condition describes the refused case, read from the controls. With the box off, a
        // time of 0 is refused and 4000 passes; with the box on, any time passes.
        return NoneApplies({{!IsOn("RestoreHeaders") && Value("MaxTime") <= 0,
                             "The specified Output Maximum Time must be specified if not using an auxiliary "
                             "file.\n"}});
    }
};

void SbTimeSlice::EditParameters() { SbTimeSliceDlg(*this).exec(); }
void SbTimeSliceToTrace::EditParameters() { SbTimeSliceToTraceDlg(*this).exec(); }
void SbFreqSliceToTimeTrace::EditParameters() { SbFreqSliceToTimeTraceDlg(*this).exec(); }
