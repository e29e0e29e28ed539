/*
 * Holds the table of card kinds, a constant row for each, and the function templates whose
 * instances fill the rows' pointers. CardStepOf hands a row to CardStep, which keeps a reference
 * to it and takes from it the labels, the folder, the default columns and the file checks. Control
 * comes back here through three pointers: DefaultLayout gives the columns for a format type, Make
 * builds a card that is not loaded yet, and WriteFormat, set for the two pick kinds alone,
 * describes a file just saved. Rows are shared by all steps of a kind, so whatever belongs to one
 * step stays in the step.
 */
#include "steps/auxiliary/CardSteps.h"

#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/HorizonCard.h"
#include "voklib/cards/LinearVelocityCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/OffsetGainCorrection.h"
#include "voklib/cards/PickTimeFormat.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/LineDefinition.h"
#include "voklib/geometry/PolygonDefinition.h"
#include "voklib/geometry/UkooaP190Card.h"
#include "voklib/geometry/WindowDefinition.h"

namespace {

using FileCheck = CardStepKind::FileCheck;
using FlowColumns = CardStepKind::FlowColumns;

// The help page of every row but the two kinds of picks, which share PickHelp, and Ukooa, which
// names its own page and anchor.
constexpr const char* CardHelp = "auxiliarydialog.html";
constexpr const char* PickHelp = "firstbreaktimes.html";

// Shared by Velocity, Gamma and Eta, so a code added here lets that step be linked into all three.
// The array has six places and the unused ones are zero: here two codes and four zeros. A seventh
// code would not compile until the array in CardStepKind grows. These lists must be constexpr,
// because the constinit rows copy them.
constexpr std::array<int, 6> VelocityWriters = {2007, 2012};
// For field file, receiver and source statics. CmpStatic has a list of its own, so a change here
// does not reach it.
constexpr std::array<int, 6> StaticsWriters = {1806, 1807, 1808, 1811, 1814};

// Turns a setter of CardColumnLayout into a plain function with the signature of
// CardStepKind::DefaultLayout. The setter runs on a fresh temporary and its result is returned by
// value, so nothing is shared between calls. A setter used here must therefore return the layout,
// not void, and must not be overloaded, since the template argument could not then be deduced.
template <auto SetDefaults>
CardColumnLayout Defaults([[maybe_unused]] int formatType)
{
    // Setters with and without a format type both fit. The test depends on the template argument,
    // so the branch not taken is never instantiated, and a setter without parameters compiles
    // although the other branch passes one. For such a setter formatType goes unused, hence the
    // attribute on the parameter.
    if constexpr (std::invocable<decltype(SetDefaults), CardColumnLayout, int>)
        return (CardColumnLayout().*SetDefaults)(formatType);
    else
        return (CardColumnLayout().*SetDefaults)();
}

// Gives each card class a function with the one signature that CardStepKind::Make can point to.
// The card comes back as a pointer to its base, owned by the caller, and nothing is read here.
// Variety holds extra constructor arguments fixed at compile time; for most kinds it is empty.
template <class Card, auto... Variety>
std::unique_ptr<KajCardData> Make(VokConsole* console, const QString& fileName,
                                  const CardColumnLayout& layout)
{
    // The extra arguments go between the file name and the layout. Make<GainCorrection,
    // GainCorrection::Stations::Sources> thus calls GainCorrection(console, fileName,
    // Stations::Sources, layout), while Make<HorizonCard> calls HorizonCard(console, fileName,
    // layout). A new card class needs its constructor parameters in this order.
    return std::make_unique<Card>(console, fileName, Variety..., layout);
}

// Stands in for Make because this card's constructor takes no layout. The parameter stays,
// unnamed, so that the function still fits the pointer in CardStepKind.
std::unique_ptr<KajCardData> MakeUkooa(VokConsole* console, const QString& fileName, const CardColumnLayout&)
{
    return std::make_unique<UkooaP190Card>(console, fileName);
}

// Writes the format description of a pick file from the columns of the card that was saved to it.
// Format is the class that knows the description's form; it needs a constructor from a file name,
// Write and ErrorText.
template <class Format>
QString WritePickFormat(const KajCardData& card, const QString& fileName)
{
    // A copy, so that the line number set below goes into the description alone and the card keeps
    // its own.
    CardColumnLayout layout = card.Layout();
    layout.FirstLine = 10; // After the header, five sort-key lines and three counts.
    Format format(fileName);
    // An empty string means success to the caller. The error text is asked of the same object
    // after Write has failed, so the two calls cannot be split between objects.
    return format.Write(layout) ? QString() : format.ErrorText();
}

} // namespace

namespace CardStepKinds {

// Like all rows, this one must name its members in the order in which CardStepKind declares them.
// A member left out keeps the default given there: here format 0, called KAJ, the auxiliary
// folder, no file check and no writers. As constinit, a row is complete before any dynamic
// initialization runs, so a static object in another source file may use it; every value in it
// must be a constant expression.
constinit const CardStepKind EarlyMute{
    .Info = {203, "Early Mute", CardHelp, "Names a file of times, by offset, above which traces are muted."},
    .FileNameLabel = "Early mute file name",
    .FileGroupTitle = "Early mute file",
    .FileDescription = "early mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<EarlyMuteCard>,
};

// The four mutes share one set of default columns and differ in their card class. A change to
// SetMuteDefaults therefore moves the defaults of all four.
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

// Its axes are wavenumber and frequency, yet it starts from the same default columns as the mutes
// in offset and time.
constinit const CardStepKind FKMute{
    .Info = {218, "FK Mute", CardHelp, "Names a file of outlines in wavenumber and frequency."},
    .FileNameLabel = "FK mute file name",
    .FileGroupTitle = "FK mute file",
    .FileDescription = "FK mute",
    .DefaultLayout = Defaults<&CardColumnLayout::SetMuteDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<FKMuteCard>,
};

constinit const CardStepKind Velocity{
    .Info = {.Code = 319,
             .Title = "Velocity Function",
             .Help = CardHelp,
             .Summary = "Names a file of velocities against time or depth.",
             .Details =
                 "<p>The file opens with a line that names its kind, such as <code>13 KAJ 3.0 RMS (Stacking) "
                 "Velocity File</code>; <code>Interval Velocity</code> or <code>Average Velocity</code> name "
                 "those kinds, and <code>Depth</code> functions of depth. Five lines name its sort keys and "
                 "record flag. Then come the number of functions and the functions: a line with a "
                 "function's CMP line and location, its number of rows, its easting and its northing, and "
                 "then its rows of time and velocity. A job reads the fields in these columns, whatever "
                 "layout the dialog shows; a number may stand anywhere in its columns, with blanks around "
                 "it:</p>"
                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                 "<tr><th>Line</th><th>Field</th><th>Columns</th></tr>"
                 "<tr><td>count</td><td>number of functions</td><td>1 to 9</td></tr>"
                 "<tr><td>function</td><td>CMP line</td><td>1 to 9</td></tr>"
                 "<tr><td>function</td><td>CMP location</td><td>11 to 19</td></tr>"
                 "<tr><td>function</td><td>number of rows</td><td>21 to 29</td></tr>"
                 "<tr><td>function</td><td>easting</td><td>30 to 38</td></tr>"
                 "<tr><td>function</td><td>northing</td><td>40 to 48</td></tr>"
                 "<tr><td>row</td><td>time, ms (or depth)</td><td>1 to 9</td></tr>"
                 "<tr><td>row</td><td>velocity</td><td>11 to 19</td></tr></table>"
                 "<p>A function of the example project, with each number 10 columns after the one before, so "
                 "that its easting starts in column 31 and ends by column 38, and its northing starts in "
                 "column 41:</p>"
                 "<pre>13 KAJ 3.0 RMS (Stacking) Velocity File\n"
                 "Primary data sort key:    CMP line\n"
                 "Secondary data sort key:  CMP location\n"
                 "Tertiary data sort key:   Offset\n"
                 "Quaternary data sort key: Undefined\n"
                 "Record flag:              On Secondary Sort Key\n"
                 "1\n"
                 "1         3         3         512.5     0\n"
                 "0         2000\n"
                 "700       2000\n"
                 "1000      2400\n"
                 "</pre>"},
    .FileNameLabel = "Velocity function file name",
    .FileGroupTitle = "Velocity function file",
    .FileDescription = "velocity function",
    .NameInErrors = "velocity",
    .FormatNames = {"KAJ", "CGG"},
    .DefaultLayout = Defaults<&CardColumnLayout::SetVelocityDefaults>,
    .Columns = FlowColumns::EditorOnly,
    .Make = Make<VelocityFunction>,
    .Check = FileCheck::ByLinks,
    .Writers = VelocityWriters,
};

// Uses the velocity columns and writers, but the flow keeps no columns for it and CheckFiles asks
// nothing of its file. The word that Details demands in the last comment line is a condition of
// the job, so the text must follow if that condition changes.
constinit const CardStepKind Gamma{
    .Info = {.Code = 212,
             .Title = "Gamma Function",
             .Help = CardHelp,
             .Summary = "Names a file of velocity ratios against time.",
             .Details = "<p>The file opens with the line <code>15 KAJ 3.0 Gamma File</code>, as the program "
                        "writes it: a job takes the file only where the last of its comment lines holds "
                        "<code>Gamma</code>, in any letter case. Its sort keys, functions, times and gammas "
                        "follow in the layout of a velocity function file (Velocity Function), a gamma "
                        "where that has a velocity.</p>"},
    .FileNameLabel = "Gamma function file name",
    .FileGroupTitle = "Gamma function file",
    .FileDescription = "gamma function",
    .DefaultLayout = Defaults<&CardColumnLayout::SetVelocityDefaults>,
    .Make = Make<GammaCard>,
    .Writers = VelocityWriters,
};

// Set up as Gamma is, apart from its card class and texts, so a change to SetVelocityDefaults
// reaches this kind too.
constinit const CardStepKind Eta{
    .Info = {211, "Eta Function", CardHelp, "Names a file of anellipticities against time."},
    .FileNameLabel = "Eta function file name",
    .FileGroupTitle = "Eta function file",
    .FileDescription = "eta function",
    .DefaultLayout = Defaults<&CardColumnLayout::SetVelocityDefaults>,
    .Make = Make<EtaFunction>,
    .Writers = VelocityWriters,
};

// NameInErrors is set because FileDescription starts with a capital and ends in "function": the
// message says "cannot read linear velocity file" instead of "cannot read Linear velocity function
// file".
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

// The columns in the flow count both in a job and in the editor, so SetHorizonDefaults matters
// only where a step starts from the defaults.
constinit const CardStepKind Horizon{
    .Info = {207, "Horizon Picks", CardHelp, "Names a file of picked horizon times."},
    .FileNameLabel = "Horizon pick file name",
    .FileGroupTitle = "Horizon pick file",
    .FileDescription = "horizon pick",
    .DefaultLayout = Defaults<&CardColumnLayout::SetHorizonDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<HorizonCard>,
};

constinit const CardStepKind Gain{
    .Info = {206, "Gain Function", CardHelp, "Names a file of gains against time."},
    .FileNameLabel = "Gain function file name",
    .FileGroupTitle = "Gain function file",
    .FileDescription = "gain function",
    .NameInErrors = "gain",
    .DefaultLayout = Defaults<&CardColumnLayout::SetGainDefaults>,
    .Columns = FlowColumns::Used,
    .Make = Make<GainCurve>,
    .Writers = {9999999},
};

// The one writer, 217, is this row's own code: a step of this kind may be linked into another,
// which then has its file written. Renumbering the step means changing both places. The vertical
// axis points up, unlike the default, which suits times.
constinit const CardStepKind OffsetGain{
    .Info = {217, "Offset Gain Correction", CardHelp, "Names a file of gains by offset."},
    .FileNameLabel = "File name",
    .FileGroupTitle = "Offset gain correction file",
    .FileDescription = "offset gain correction",
    .DefaultLayout = Defaults<&CardColumnLayout::SetOffsetGainDefaults>,
    .Make = Make<OffsetGainCorrection>,
    .Check = FileCheck::ByLinks,
    .Writers = {217},
    .HorizontalLabel = "Offset",
    .VerticalAxisDown = false,
};

// Shares the class GainCorrection with SourceGain. Only the Stations value passed to Make tells
// the card which of the two it is, so it must agree with the labels of the row.
constinit const CardStepKind ReceiverGain{
    .Info = {301, "Receiver Gain Correction", CardHelp, "Names a file of gains by receiver location."},
    .FileNameLabel = "File name",
    .FileGroupTitle = "Receiver gain correction file",
    .FileDescription = "receiver gain correction",
    .DefaultLayout = Defaults<&CardColumnLayout::SetGainCorrectionDefaults>,
    .Make = Make<GainCorrection, GainCorrection::Stations::Receivers>,
    .Check = FileCheck::ByLinks,
    .Writers = {301},
    .HorizontalLabel = "Receiver Location",
    .VerticalAxisDown = false,
};

constinit const CardStepKind SourceGain{
    .Info = {308, "Source Gain Correction", CardHelp, "Names a file of gains by source location."},
    .FileNameLabel = "Source gain correction file name",
    .FileGroupTitle = "Source gain correction file",
    .FileDescription = "source gain correction",
    .DefaultLayout = Defaults<&CardColumnLayout::SetGainCorrectionDefaults>,
    .Make = Make<GainCorrection, GainCorrection::Stations::Sources>,
    .Check = FileCheck::ByLinks,
    .Writers = {301},
    .HorizontalLabel = "Source location",
    .VerticalAxisDown = false,
};

// Differs from the other statics in its writers: 1803 stands here and not in StaticsWriters, while
// 1811 and 1814 stand only there. Its Check is left at None, so CheckFiles makes no demand on the
// file.
constinit const CardStepKind CmpStatic{
    .Info = {201, "CMP Statics", CardHelp, "Names a file of static shifts by CMP."},
    .FileNameLabel = "CMP static file name",
    .FileGroupTitle = "CMP static file",
    .FileDescription = "CMP static",
    .DefaultLayout = Defaults<&CardColumnLayout::SetStaticsDefaults>,
    .Columns = FlowColumns::Unused,
    .Make = Make<CmpStaticCard>,
    .Writers = {1803, 1806, 1807, 1808},
    .VerticalAxisDown = false,
};

// Unused means that a flow may hold columns for this kind, but that neither a job nor the editor
// reads the file with them; both take SetStaticsDefaults.
constinit const CardStepKind FieldFileStatic{
    .Info = {221, "Field File Statics", CardHelp, "Names a file of static shifts by field file."},
    .FileNameLabel = "Field file statics file name",
    .FileGroupTitle = "Field file static file",
    .FileDescription = "field file static",
    .DefaultLayout = Defaults<&CardColumnLayout::SetStaticsDefaults>,
    .Columns = FlowColumns::Unused,
    .Make = Make<FieldFileStaticCard>,
    .Check = FileCheck::ByLinks,
    .Writers = StaticsWriters,
    .HorizontalLabel = "Field File",
    .VerticalAxisDown = false,
};

constinit const CardStepKind ReceiverStatic{
    .Info = {303, "Receiver Statics", CardHelp, "Names a file of static shifts by receiver location."},
    .FileNameLabel = "Receiver static file name",
    .FileGroupTitle = "Receiver static file",
    .FileDescription = "receiver static",
    .DefaultLayout = Defaults<&CardColumnLayout::SetStaticsDefaults>,
    .Columns = FlowColumns::Unused,
    .Make = Make<ReceiverStaticCard>,
    .Check = FileCheck::ByLinks,
    .Writers = StaticsWriters,
    .HorizontalLabel = "Receiver Location",
    .VerticalAxisDown = false,
};

constinit const CardStepKind SourceStatic{
    .Info = {310, "Source Statics", CardHelp, "Names a file of static shifts by source location."},
    .FileNameLabel = "Source static file name",
    .FileGroupTitle = "Source static file",
    .FileDescription = "source static",
    .DefaultLayout = Defaults<&CardColumnLayout::SetStaticsDefaults>,
    .Columns = FlowColumns::Unused,
    .Make = Make<SourceStaticCard>,
    .Check = FileCheck::ByLinks,
    .Writers = StaticsWriters,
    .HorizontalLabel = "Source location",
    .VerticalAxisDown = false,
};

// Has default columns of its own, not those of the other statics. Its one writer is its own code,
// 318.
constinit const CardStepKind TraceStatic{
    .Info = {318, "Trace Statics", CardHelp, "Names a file of static shifts by trace."},
    .FileNameLabel = "Trace static file name",
    .FileGroupTitle = "trace static file",
    .FileDescription = "trace static",
    .DefaultLayout = Defaults<&CardColumnLayout::SetTraceStaticsDefaults>,
    .Columns = FlowColumns::Unused,
    .Make = Make<UniqueTraceIdStaticCard>,
    .Check = FileCheck::ByLinks,
    .Writers = {318},
    .VerticalAxisDown = false,
};

// The empty FormatNames has to be written out: left out, the member would default to one format
// called KAJ. WriteFormat makes a save write a format description for the file as well, with the
// columns of the saved card.
constinit const CardStepKind FirstBreaks{
    .Info = {204, "First Break Times", PickHelp, "Names a file of first-break picks."},
    .FileNameLabel = "First break file name",
    .FileGroupTitle = "First break file",
    .FileDescription = "first break",
    .FormatNames = {},
    .LabelMayBeEmpty = true,
    .DefaultLayout = Defaults<&CardColumnLayout::SetFirstBreakDefaults>,
    .Make = Make<FirstBreakTimes>,
    .WriteFormat = WritePickFormat<FirstBreakTimeFormat>,
    .Check = FileCheck::ByLinks,
    .Writers = {1813, 1816},
};

// Differs from FirstBreaks in its card, default columns and format class, and names no writers.
// The card class and the format class must belong together, since the description is written from
// that card's layout.
constinit const CardStepKind VspFirstArrivals{
    .Info = {2203, "VSP First Arrival Times", PickHelp, "Names a file of VSP first-arrival picks."},
    .FileNameLabel = "First break file name",
    .FileGroupTitle = "First break file",
    .FileDescription = "first break",
    .FormatNames = {},
    .LabelMayBeEmpty = true,
    .DefaultLayout = Defaults<&CardColumnLayout::SetVspFirstArrivalDefaults>,
    .Make = Make<VspFirstArrivalTimes>,
    .WriteFormat = WritePickFormat<VspFirstArrivalTimeFormat>,
    .Check = FileCheck::ByLinks,
};

// CoordinateColumnsAreReals decides how the columns of easting and northing are typed in flows, so
// changing it changes the parameters of this step in a flow. As the flow's columns are used, a job
// finds the points wherever the parameters say.
constinit const CardStepKind Line{
    .Info = {.Code = 208,
             .Title = "Line Definition",
             .Help = CardHelp,
             .Summary = "Names a file of the points of a crooked line.",
             .Details =
                 "<p>The file opens with the line <code>22 KAJ 3.0 Line Definition File</code>, as the "
                 "program writes it: a job takes the file only where the last of its comment lines "
                 "holds <code>Line Definition</code>, in any letter case. The number of points "
                 "follows, then one point a line, in the columns of the parameters: its easting, "
                 "northing, point number and index.</p>"},
    .FileNameLabel = "Line definition file name",
    .FileGroupTitle = "Line definition file",
    .FileDescription = "line definition",
    .DefaultLayout = Defaults<&CardColumnLayout::SetLineDefinitionDefaults>,
    .Columns = FlowColumns::Used,
    .CoordinateColumnsAreReals = true,
    .Make = Make<LineDefinition>,
    .VerticalAxisDown = false,
};

// A new step starts with format type 1, which indexes FormatNames and so means MESA, not KAJ.
// Reordering the names would change the meaning of numbers already held in flows. With Replaced,
// loading the card in the editor overwrites the flow's columns with the defaults.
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

// Keeps no columns in the flow, so the file is read with SetPolygonDefaults in a job and in the
// editor alike.
constinit const CardStepKind Polygon{
    .Info = {214, "Polygon Definition", CardHelp, "Names a file of polygons in offset and time."},
    .FileNameLabel = "Polygon file name",
    .FileGroupTitle = "Polygon file",
    .FileDescription = "polygon",
    .DefaultLayout = Defaults<&CardColumnLayout::SetPolygonDefaults>,
    .Make = Make<PolygonDefinition>,
};

// The format names are shapes here, in the order of the numbers that SbWindowDefinition::Describe
// explains: 0 is Rectangle and 1 is Polygon. The two places must agree.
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

// Has no DefaultLayout, so code that calls that pointer must test it for null first. MakeUkooa
// fits this, as it ignores the layout it is given. This is the only row with an error for a
// missing file name and the only one whose relative names count from the survey folder.
constinit const CardStepKind Ukooa{
    .Info = {320, "UKOOA P1/90", "AuxiliaryDataAPSteps.html#UKOOAP190",
             "Names a UKOOA P1/90 navigation file, or a folder whose sub-folders hold such files."},
    .FileNameLabel = "UKOOA P1/90 file name",
    .FileGroupTitle = "UKOOA P1/90 file",
    .FileDescription = "UKOOA P1/90",
    .NameInErrors = "UKOOA",
    .NoFileNameError = "No file name provided.  Select a UKOOA file.",
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = MakeUkooa,
};

} // namespace CardStepKinds

// Adds the format type to the parameters of the step, since its row keeps no columns in the flow
// and the shape chosen would otherwise not be described by it.
void SbWindowDefinition::Describe(ParameterTable& table)
{
    // The base comes first, so the common parameters stand before this one in the table; without
    // the call they would be lost.
    CardStep::Describe(table);
    table.Add("FormatType", ColumnLayout.FormatType,
              "0 rectangle, 1 polygon; the file is read alike whatever the value");
}
