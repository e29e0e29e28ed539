/*
 * Builds the parameter dialog of the SbSimpleMarineGeom step and opens it from the step's own
 * EditParameters. The form ties its inputs to fields of the step. Controls refer to one another by
 * the name strings given here and not by field names, so renaming a control means changing the
 * EnabledBy and DisabledBy rules that mention it.
 */
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbSimpleMarineGeomUi(SbSimpleMarineGeom& step)
{
    // The four source location choices are separate flags of the step, the last one being the
    // InUse flag of RelationPort, shown as one radio group. The shot distance applies only where
    // the positions are computed from it: two of the choices enable it, and UseSourceLocations
    // disables it because the positions then come from SPS points. The control ShotEqualFFID
    // belongs to the field ShotEqualToFFID.
    return Column{
        Number("LineNumber", "Source line number", step.LineNumber),
        Number("FirstSourceNumber", "Source location number of first field file", step.FirstSourceNumber)
            .EnabledBy("ShotsDefinedManually"),
        Number("NearOffset", "Source-to-near-channel offset (ft or m)", step.NearOffset),
        Number("SourceInterval", "Distance between shots (ft or m)", step.SourceInterval)
            .EnabledBy(AnyOf({"ShotEqualFFID", "ShotsDefinedManually"}))
            .DisabledBy("UseSourceLocations"),
        Number("SourceLateral", "Lateral source offset (perpendicular)", step.SourceLateral),
        Number("GroupInterval", "Group interval (ft or m)", step.GroupInterval),
        Number("NearOffsetChannel", "Channel number of near offset group", step.NearOffsetChannel),
        Number("ChannelIncrement", "Channel number increment", step.ChannelIncrement),
        Number("NumberOfChannels", "Number of channels", step.NumberOfChannels),
        Number("SourceIncrement", "Source location increment", step.SourceIncrement)
            .EnabledBy("ShotsDefinedManually"),
        Number("ReceiverIncrement", "Receiver location increment", step.ReceiverIncrement).Disabled(),
        Check("UseSourceLocations", "Use SPS formatted source locations file", step.SourcePort.InUse),
        Group{
            "Source locations",
            FlagRadio("ShotEqualFFID", "Source location equals field file number", step.ShotEqualToFFID),
            FlagRadio("ShotFromInputHeaders", "Use trace header source location number, northing, easting",
                      step.ShotFromInputHeaders),
            FlagRadio("ShotsDefinedManually", "Manually define source location numbers",
                      step.ShotsDefinedManually),
            FlagRadio("UseObserverNotes", "Use SPS formatted observers (XPS) file", step.RelationPort.InUse)}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbSimpleMarineGeomDlg : public StepDialog
{
public:
    explicit SbSimpleMarineGeomDlg(SbSimpleMarineGeom& step)
        : StepDialog(step, Ui::SbSimpleMarineGeomUi(step))
    {}
};

void SbSimpleMarineGeom::EditParameters() { SbSimpleMarineGeomDlg(*this).exec(); }
