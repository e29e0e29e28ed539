/*
 * Builds the parameter dialog of the SbSimpleMarineStreamer step and opens it from the step's
 * EditParameters.
 */
#include "steps/geometry/SbSimpleMarineStreamer.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// The step is taken by non-const reference because its fields are handed to the inputs for
// editing. No input here depends on another, so the form needs no enabling rules.
Form SbSimpleMarineStreamerUi(SbSimpleMarineStreamer& step)
{
    return Column{
        Number("SourceInterval", "Distance between shots (ft or m)", step.SourceInterval),
        Number("NearOffset", "Source-to-near-channel offset (ft or m)", step.NearOffset),
        Number("GroupInterval", "Group interval (ft or m)", step.GroupInterval),
        Number("NearOffsetChannel", "Channel number of near offset group", step.NearOffsetChannel),
        Number("ChannelIncrement", "Channel number increment", step.ChannelIncrement),
        Number("NumberOfChannels", "Number of channels", step.NumberOfChannels),
    };
}

} // namespace Ui

class SbSimpleMarineStreamerDlg : public StepDialog
{
public:
    explicit SbSimpleMarineStreamerDlg(SbSimpleMarineStreamer& step)
        : StepDialog(step, Ui::SbSimpleMarineStreamerUi(step))
    {}
};

void SbSimpleMarineStreamer::EditParameters() { SbSimpleMarineStreamerDlg(*this).exec(); }
