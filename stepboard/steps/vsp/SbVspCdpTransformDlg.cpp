#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspCdpTransform.h"

namespace Ui {

Form SbVspCdpTransformUi(SbVspCdpTransform& step)
{
    using enum SbVspCdpTransform::Orientation;
    return Column{
        Number("LineNumber", "CMP line number", step.LineNumber),
        RadioGroup{"Line orientation", step.LineOrientation,
                   Radio("StartAtWell", "First CMP located at well", FirstAtWell),
                   Radio("EndAtWell", "Last CMP located at well", LastAtWell).Otherwise()}
            .Named("Group1"),
        Number("FirstCMP", "First CMP location number", step.FirstCMP),
        Number("CMPIncrement", "CMP location increment", step.CMPIncrement),
        Number("CMPBinSize", "CMP bin size", step.BinSize),
        Number("OutputSampleInterval", "Output sample interval (ms)", step.OutputSampleInterval),
    };
}

} // namespace Ui

class SbVspCdpTransformDlg : public StepDialog
{
public:
    explicit SbVspCdpTransformDlg(SbVspCdpTransform& step) : StepDialog(step, Ui::SbVspCdpTransformUi(step))
    {}
};

void SbVspCdpTransform::EditParameters() { SbVspCdpTransformDlg(*this).exec(); }
