#include "steps/kit/StepDialog.h"
#include "steps/statics/SbSCResidualStatics.h"

namespace Ui {

namespace {

const Items NoYes{"No", "Yes"};

/// The compute and smoothing choices of one kind of term, and its radius.
Form TermRows(const char* kind, const char* label, const char* computeName, const char* computeLabelName,
              const NumberBinding& compute, const char* smoothName, bool& smooth, const char* radiusName,
              const char* radiusLabel, float& radius)
{
    return Column{
        Combo(computeName, QString("Compute %1 term").arg(label), compute, NoYes)
            .LabelNamed(computeLabelName),
        Combo(smoothName, QString("Smooth %1 term").arg(kind), smooth, NoYes).EnabledBy(Is(computeName, 1)),
        Number(radiusName, radiusLabel, radius)
            .Decimals(2)
            .EnabledBy(AllOf({Is(computeName, 1), Is(smoothName, 1)})),
    };
}

} // namespace

Form SbSCResidualStaticsUi(SbSCResidualStatics& step)
{
    const NumberBinding seismicPilot{[&step] { return step.UsesSeismicPilot; },
                                     [&step](bool on) {
                                         step.UsesSeismicPilot = on;
                                         step.PilotPort.InUse = on;
                                     }};
    const auto exclusive = [](const char* own, const char* first, const char* second) {
        return [=](Controls& controls) {
            if (controls.IsOn(own)) {
                controls.SetValue(first, false);
                controls.SetValue(second, false);
            }
        };
    };
    const Condition noFixedWindow = AnyOf({"UseSeismicPilot", "UseWindowDefinition"});

    return Column{
        Group{
            "Pilot",
            Check("UseSeismicPilot", "Use input seismic stack for pilot traces", seismicPilot)
                .OnClick(exclusive("UseSeismicPilot", "UseWindowDefinition", "UseFixedWindow")),
            Check("UseWindowDefinition", "Use window definition file to build pilot",
                  step.UseWindowDefinition)
                .OnClick(exclusive("UseWindowDefinition", "UseSeismicPilot", "UseFixedWindow")),
            Check("UseFixedWindow", "Use fixed window to build pilot", step.UseFixedWindow)
                .OnClick(exclusive("UseFixedWindow", "UseSeismicPilot", "UseWindowDefinition")),
            Column{Number("WindowStart", "Correlation window start time (ms)", step.WindowStart).Decimals(1),
                   Number("WindowStop", "Correlation window stop time (ms)", step.WindowStop).Decimals(1)}
                .DisabledBy(noFixedWindow),
            Combo("RefinePilot", "Build refined pilot", step.RefinePilot, NoYes)
                .LabelNamed("label_4")
                .Disabled(),
            Combo("OutputPilot", "Output pilot", step.OutputPilot, NoYes).LabelNamed("label_7").Disabled()}
            .Named("groupBox"),
        Group{
            "Statics calculation",
            Number("MaximumStatic", "Maximum allowable static (ms)", step.MaximumStatic).Decimals(2),
            Number("RmsDifference", "RMS error change for termination (ms)", step.RmsDifference)
                .Decimals(2)
                .LabelNamed("DampingFactorTx"),
            Number("MinimumFold", "Minimum allowable fold", step.MinimumFold).LabelNamed("DampingFactorTx_2"),
            TermRows("source", "source", "ComputeSourceTerm", "label_5", step.ComputeSource,
                     "SmoothSourceTerm", step.SmoothSourceTerm, "Source_RadiusOfSmoothing",
                     "Source term smoothing radius", step.Source_RadiusOfSmoothing),
            TermRows("receiver", "receiver", "ComputeReceiverTerm", "label_6", step.ComputeReceiver,
                     "SmoothReceiverTerm", step.SmoothReceiverTerm, "Receiver_RadiusOfSmoothing",
                     "Receiver term smoothing radius", step.Receiver_RadiusOfSmoothing),
            TermRows("structure", "structure", "ComputeStructureTerm", "label", step.ComputeStructure,
                     "SmoothStructureTerm", step.SmoothStructureTerm, "Structure_RadiusOfSmoothing",
                     "Structure term smoothing radius", step.Structure_RadiusOfSmoothing),
            TermRows("RNMO", "residual moveout (RNMO)", "ComputeMoveoutTerm", "label_2",
                     step.ComputeResidualMoveout, "SmoothRNMOTerm", step.SmoothRNMOTerm,
                     "RNMO_RadiusOfSmoothing", "RNMO smoothing radius", step.RNMO_RadiusOfSmoothing)}
            .Named("groupBox_2"),
    };
}

} // namespace Ui

class SbSCResidualStaticsDlg : public StepDialog
{
public:
    explicit SbSCResidualStaticsDlg(SbSCResidualStatics& step)
        : StepDialog(step, Ui::SbSCResidualStaticsUi(step))
    {}
};

void SbSCResidualStatics::EditParameters() { SbSCResidualStaticsDlg(*this).exec(); }
