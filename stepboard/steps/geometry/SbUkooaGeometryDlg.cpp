/*
 * Builds the parameter form of the UKOOA geometry step and opens it when the step's parameters are
 * edited. The form function lays out the controls from the step's fields, the dialog class hands
 * that form to StepDialog, and EditParameters runs the dialog on the step itself.
 */
#include "steps/geometry/SbUkooaGeometry.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbUkooaGeometryUi(SbUkooaGeometry& step)
{
    // The dimension group starts from the constant 2 and not from step.Dimension, so that field
    // has no part in what the group first shows.
    return Column{
        Number("SourceLineNumber", "Source line number", step.LineNumber),
        Number("NumberOfChannels", "Number of channels", step.NumberOfChannels).Disabled(),
        Number("GroupInterval", "Nominal group interval", step.GroupInterval),
        Number("SourceInterval", "Nominal source interval", step.SourceInterval),
        Number("FirstCMPLocation", "Starting CMP location", step.FirstCMPLocation),
        Number("CableDepth", "Cable depth", step.CableDepth).Decimals(2).Disabled(),
        Number("SourceDepth", "Source depth", step.SourceDepth).Decimals(2).Disabled(),
        Number("NearOffset", "Source to near-channel offset", step.NearOffset).Decimals(2).Disabled(),
        // The data are 2-D whatever is chosen here.
        RadioGroup{"Data dimension", Initially(2), Radio("TwoDimension", "2D survey", 2),
                   Radio("ThreeDimension", "3D survey", 3)}
            .Named("DimensionGroup"),
    };
}

} // namespace Ui

class SbUkooaGeometryDlg : public StepDialog
{
public:
    explicit SbUkooaGeometryDlg(SbUkooaGeometry& step) : StepDialog(step, Ui::SbUkooaGeometryUi(step)) {}
};

void SbUkooaGeometry::EditParameters() { SbUkooaGeometryDlg(*this).exec(); }
