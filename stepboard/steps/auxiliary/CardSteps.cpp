#include "steps/auxiliary/CardSteps.h"

#include "voklib/cards/LinearVelocityCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/LineDefinition.h"
#include "voklib/geometry/PolygonDefinition.h"
#include "voklib/geometry/WindowDefinition.h"

namespace {

using FileCheck = CardStepKind::FileCheck;
using FlowColumns = CardStepKind::FlowColumns;

constexpr const char* CardHelp = "auxiliarydialog.html";

template <auto SetDefaults>
CardColumnLayout Defaults([[maybe_unused]] int formatType)
{
    if constexpr (std::invocable<decltype(SetDefaults), CardColumnLayout, int>)
        return (CardColumnLayout().*SetDefaults)(formatType);
    else
        return (CardColumnLayout().*SetDefaults)();
}

template <class Card>
std::unique_ptr<KajCardData> Make(VokConsole* console, const QString& fileName,
                                  const CardColumnLayout& layout)
{
    return std::make_unique<Card>(console, fileName, layout);
}

} // namespace

namespace CardStepKinds {

constinit const CardStepKind EarlyMute{
    .Info = {203, "Early Mute", CardHelp, "Names a file of times, by offset, above which traces are muted."},
    .FileNameLabel = "Early mute file name",
    .FileGroupTitle = "Early mute file",
    .FileDescription = "early mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<EarlyMuteCard>,
};

constinit const CardStepKind TailMute{
    .Info = {314, "Tail Mute", CardHelp, "Names a file of times, by offset, below which traces are muted."},
    .FileNameLabel = "Tail mute file name",
    .FileGroupTitle = "Tail mute file",
    .FileDescription = "tail mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<TailMuteCard>,
};

constinit const CardStepKind SurgicalMute{
    .Info = {313, "Surgical Mute", CardHelp, "Names a file of outlines in offset and time to be muted."},
    .FileNameLabel = "Surgical mute file name",
    .FileGroupTitle = "Surgical mute file",
    .FileDescription = "surgical mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<SurgicalMuteCard>,
};

constinit const CardStepKind FKMute{
    .Info = {218, "FK Mute", CardHelp, "Names a file of outlines in wavenumber and frequency."},
    .FileNameLabel = "FK mute file name",
    .FileGroupTitle = "FK mute file",
    .FileDescription = "FK mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<FKMuteCard>,
};

constinit const CardStepKind LinearVelocity{
    .Info = {224, "Linear Velocity Function", CardHelp,
             "Names a file of linear events and their velocities."},
    .FileNameLabel = "Linear Velocity function file name",
    .FileGroupTitle = "Linear Velocity function file",
    .FileDescription = "Linear velocity function",
    .NameInErrors = "linear velocity",
    .DefaultLayout = Defaults<&CardColumnLayout::SetLinearVelocityDefaults>,
    .Columns = FlowColumns::EditorOnly,
    .Make = Make<LinearVelocityCard>,
    .Check = FileCheck::ByLinks,
};

constinit const CardStepKind Line{
    .Info = {208, "Line Definition", CardHelp, "Names a file of the points of a crooked line."},
    .FileNameLabel = "Line definition file name",
    .FileGroupTitle = "Line definition file",
    .FileDescription = "line definition",
    .DefaultLayout = Defaults<&CardColumnLayout::SetLineDefinitionDefaults>,
    .Columns = FlowColumns::Used,
    .CoordinateColumnsAreReals = true,
    .Make = Make<LineDefinition>,
    .VerticalAxisDown = false,
};

constinit const CardStepKind Exclusion{
    .Info = {216, "Exclusion Zones", CardHelp,
             "Names a file of circles, lines and polygons on the survey map."},
    .FileNameLabel = "Exclusion zone file name",
    .FileGroupTitle = "Exclusion zone file",
    .FileDescription = "exclusion zone",
    .FormatNames = {"KAJ", "MESA", "PIKESA"},
    .FormatType = 1,
    .DefaultLayout = Defaults<&CardColumnLayout::SetExclusionDefaults>,
    .Columns = FlowColumns::Replaced,
    .Make = Make<ExclusionZone>,
    .VerticalAxisDown = false,
};

constinit const CardStepKind Polygon{
    .Info = {214, "Polygon Definition", CardHelp, "Names a file of polygons in offset and time."},
    .FileNameLabel = "Polygon file name",
    .FileGroupTitle = "Polygon file",
    .FileDescription = "polygon",
    .DefaultLayout = Defaults<&CardColumnLayout::SetPolygonDefaults>,
    .Make = Make<PolygonDefinition>,
};

constinit const CardStepKind Window{
    .Info = {322, "Window Definition", CardHelp, "Names a file of four-cornered windows in offset and time."},
    .FileNameLabel = "File name",
    .FileGroupTitle = "Window definition file",
    .FileDescription = "window definition",
    .FormatNames = {"Rectangle", "Polygon"},
    .DefaultLayout = Defaults<&CardColumnLayout::SetWindowDefaults>,
    .Make = Make<WindowDefinition>,
    .Check = FileCheck::ByLinks,
    .HorizontalLabel = "Offset",
};

} // namespace CardStepKinds

void SbWindowDefinition::Describe(ParameterTable& table)
{
    CardStep::Describe(table);
    table.Add("FormatType", ColumnLayout.FormatType,
              "0 rectangle, 1 polygon; the file is read alike for both");
}
