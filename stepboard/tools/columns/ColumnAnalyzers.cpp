/*
 * Builds the seven descriptions from which the shared ColumnAnalyzer dialog is made. A description
 * holds the window's names, two groups of field rows, the default columns and a pair of functions
 * that read and write the format. SPS and VSP descriptions start from a common part that picks the
 * defaults and the format class by the kind of file, and then add their own rows. First breaks go
 * through a card layout instead, because their format covers more than the dialog describes. The
 * constructors at the end join a fresh description with the resolved path of the sample, so
 * analyzers share no state here.
 */
#include "tools/columns/ColumnAnalyzers.h"

#include "project/KajProject.h"
#include "voklib/cards/PickTimeFormat.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/VspFormat.h"

namespace {

using namespace Preview;

// Without a project, or with an empty name, the name passes through unchanged. An empty name thus
// stays empty and does not become the path of the folder.
QString SamplePath(const KajProject* project, ProjectFolder folder, const QString& fileName)
{
    return project && !fileName.isEmpty() ? project->MakeAbsolute(folder, fileName) : fileName;
}

/// Has the analyzer read and write through `Format`, which is made from a file's name and the `arguments`.
template <class Format>
void UseFormat(AnalyzerDescription& analyzer, SurveyFileKind kind, auto... arguments)
{
    // Settled once, as the kind cannot change later. Sources and receivers both take the point
    // calls.
    const bool relations = kind == SurveyFileKind::Relations;
    // Everything is captured by copy, because the function is kept in the description and runs
    // long after this call has returned. A new Format is made for each read, so the file may be a
    // different one each time.
    analyzer.ReadFormat = [=](const QString& file, SurveyColumnLayout& layout) {
        Format format(file, arguments...);
        return relations ? format.ReadRelationFormat(layout) : format.ReadPointFormat(layout);
    };
    analyzer.WriteFormat = [=](const QString& file, const SurveyColumnLayout& layout) {
        Format format(file, arguments...);
        // The result is kept first, because the error text is asked of the same object after the
        // write.
        const bool written = relations ? format.WriteRelationFormat(layout) : format.WritePointFormat(layout);
        return FileResult{written, format.ErrorText()};
    };
}

// ---- SPS --------------------------------------------------------------------------------------------

AnalyzerDescription SpsAnalyzer(const QString& formName, SurveyFileKind kind)
{
    // The three SPS dialogs share the title and the help page; only the form name and the default
    // format name differ.
    AnalyzerDescription analyzer{.Window = {formName, "SPS Analyzer", "spsanalyzer.html"},
                                 .DefaultFormatName = SpsFormat::DefaultName(kind)};
    analyzer.Defaults = kind == SurveyFileKind::Relations ? SurveyColumnLayout().SetSpsRelationDefaults()
                                                          : SurveyColumnLayout().SetSpsPointDefaults();
    // The first `kind` chooses between relation and point calls; the second is passed on to the
    // constructor of SpsFormat, after the file name.
    UseFormat<SpsFormat>(analyzer, kind, kind);
    return analyzer;
}

// Rows are filled by position: label, description, two names, number format and column limits. A
// swapped pair of strings still compiles, so a new row is best checked against its neighbours.
AnalyzerDescription SpsSources()
{
    AnalyzerDescription analyzer = SpsAnalyzer("SpsSourceAnalyzerUi", SurveyFileKind::Sources);
    // The last entry is the letter that marks the records in an SPS file: S for sources, R for
    // receivers and X for relations.
    analyzer.Identification = {"Source record identification", "Source_", "source", "S"};
    analyzer.Left = {
        {"Line", "Line name", "SourceLine", "SourceLoadLine", Truncated, UpTo128},
        {"Location", "Point number", "SourceLoc", "SourceLoadLocation", Truncated, UpTo128},
        {"Index", "Point index", "SourceIndex", "SourceLoadIndex", Integer, UpTo128},
        {"Code", "Point code", "SourceCode", "SourceLoadCode", None, UpTo128},
        {"Easting", "Point easting", "SourceEasting", "SourceLoadEasting", OneDecimal, UpTo128},
        {"Northing", "Point northing", "SourceNorthing", "SourceLoadNorthing", OneDecimal, UpTo128},
        {"Elevation", "Surface elevation", "SourceElev", "SourceLoadElevation", OneDecimal, UpTo128},
    };
    // The names follow no strict pattern: the date row has SourceLoadDay here, but
    // ReceiverLoadDate for receivers. They cannot be derived by exchanging the prefix.
    analyzer.Right = {
        {"Source static", "Static time", "SourceStatic", "SourceLoadStatic", General, UpTo99},
        {"Source depth", "Point depth", "SourceDepth", "SourceLoadDepth", OneDecimal, UpTo99},
        {"Source datum", "Seismic datum", "SourceDatum", "SourceLoadDatum", General, UpTo99},
        {"Source uphole", "Uphole time", "SourceUphole", "SourceLoadUphole", General, UpTo99},
        {"Water depth", "Water depth", "SourceWaterDepth", "SourceLoadWaterDepth", OneDecimal, UpTo99},
        {"Recording date", "Day of year", "SourceDate", "SourceLoadDay", Integer, UpTo99},
        {"Recording time", "Time of day", "SourceTime", "SourceLoadTime", Integer, UpTo99},
    };
    return analyzer;
}

AnalyzerDescription SpsReceivers()
{
    AnalyzerDescription analyzer = SpsAnalyzer("SpsReceiverAnalyzerUi", SurveyFileKind::Receivers);
    analyzer.Identification = {"Receiver record identification", "Receiver_", "receiver", "R"};
    analyzer.Left = {
        {"Receiver line", "Line name", "ReceiverLine", "ReceiverLoadLine", Truncated, UpTo128},
        {"Receiver location", "Point number", "ReceiverLoc", "ReceiverLoadLocation", Truncated, UpTo128},
        {"Receiver index", "Point index", "ReceiverIndex", "ReceiverLoadIndex", Integer, UpTo128},
        {"Receiver code", "Point code", "ReceiverCode", "ReceiverLoadCode", None, UpTo128},
        {"Receiver easting", "Point easting", "ReceiverEasting", "ReceiverLoadEasting", OneDecimal, UpTo128},
        {"Receiver northing", "Point northing", "ReceiverNorthing", "ReceiverLoadNorthing", OneDecimal,
         UpTo128},
        {"Receiver elevation", "Surface elevation", "ReceiverElev", "ReceiverLoadElevation", OneDecimal,
         UpTo128},
    };
    // These rows match the source rows in number format and limits, except that receiver depth and
    // water depth use OneDecimalAtFirst where sources use OneDecimal.
    analyzer.Right = {
        {"Receiver static", "Static time", "ReceiverStatic", "ReceiverLoadStatic", General, UpTo99},
        {"Receiver depth", "Point depth", "ReceiverDepth", "ReceiverLoadDepth", OneDecimalAtFirst, UpTo99},
        {"Receiver datum", "Seismic datum", "ReceiverDatum", "ReceiverLoadDatum", General, UpTo99},
        {"Receiver uphole", "Uphole time", "ReceiverUphole", "ReceiverLoadUphole", General, UpTo99},
        {"Water depth", "Water depth", "ReceiverWaterDepth", "ReceiverLoadWaterDepth", OneDecimalAtFirst,
         UpTo99},
        {"Recording date", "Day of year", "ReceiverDate", "ReceiverLoadDate", Integer, UpTo99},
        {"Recording time", "Time of day", "ReceiverTime", "ReceiverLoadTime", Integer, UpTo99},
    };
    return analyzer;
}

// Shared by the SPS and the VSP relations, so a change here reaches both dialogs. The second entry
// is empty, unlike the prefixes "Source_" or "Surface_", and the row names of relations carry no
// such prefix either.
RecordIdentification RelationRecords() { return {"Relation record identification", "", "relation", "X"}; }

AnalyzerDescription SpsRelations()
{
    AnalyzerDescription analyzer = SpsAnalyzer("SpsRelationAnalyzerUi", SurveyFileKind::Relations);
    analyzer.Identification = RelationRecords();
    // The increment row has a seventh entry, a further name that most rows leave at its default.
    // The channel increment on the right has one too.
    analyzer.Left = {
        {"Tape number", "Tape", "Tape", "LoadTape", Integer, UpTo128},
        {"Record number", "Record number", "Record", "LoadRecord", Integer, UpTo128},
        {"Record increment", "Record increment", "RecordIncr", "LoadRecordIncrement", Integer, UpTo128,
         "RecordIncrement"},
        {"Instrument code", "Instrument code", "InstrumentCode", "LoadInstrumentCode", None, UpTo128},
        {"Source line", "Source line", "ShotLine", "LoadSourceLine", Truncated, UpTo128},
        {"Source location", "Source location", "ShotLocation", "LoadSourceLocation", Truncated, UpTo128},
        {"Source index", "Source index", "ShotIndex", "LoadSourceIndex", Integer, UpTo128},
    };
    analyzer.Right = {
        {"From channel", "From channel", "FromChannel", "LoadFromChannel", Integer, UpTo99},
        {"To channel", "To channel", "ToChannel", "LoadToChannel", Integer, UpTo99},
        {"Channel incr.", "Channel increment", "ChannelIncr", "LoadChannelIncrement", Integer, UpTo99,
         "ChInc"},
        {"Receiver line", "Receiver line", "RecLine", "LoadReceiverLine", Truncated, UpTo99},
        {"From receiver", "From receiver", "FromRec", "LoadFromReceiver", Truncated, UpTo99},
        {"To receiver", "To receiver", "ToRec", "LoadToReceiver", Truncated, UpTo99},
        {"Receiver index", "Receiver index", "RecIndex", "LoadReceiverIndex", Integer, UpTo99},
    };
    return analyzer;
}

// ---- VSP --------------------------------------------------------------------------------------------
// Their formats hold no load flags, so their Load boxes change nothing.

AnalyzerDescription VspAnalyzer(const DialogInfo& window, SurveyFileKind kind)
{
    // The caller gives the whole window, since titles differ between VSP dialogs. No default
    // format name is set, unlike for SPS.
    AnalyzerDescription analyzer{.Window = window};
    analyzer.Defaults = kind == SurveyFileKind::Relations ? SurveyColumnLayout().SetVspRelationDefaults()
                                                          : SurveyColumnLayout().SetVspPointDefaults();
    // No further arguments follow `kind`, so VspFormat is made from the file's name alone.
    UseFormat<VspFormat>(analyzer, kind);
    return analyzer;
}

// Passes Sources, and the downhole points pass Receivers, but the VSP path only asks whether the
// kind is Relations. Both therefore get the same point defaults and the same point calls; what
// tells them apart is the letter, the window and the rows.
AnalyzerDescription VspSurfacePoints()
{
    AnalyzerDescription analyzer = VspAnalyzer(
        {"VspSurfaceAnalyzerUi", "VSP Surface Analyzer", "vspanalyzer.html"}, SurveyFileKind::Sources);
    // The other analyzers keep the default text.
    analyzer.SaveText = "Save Format";
    analyzer.Identification = {"Surface record identification", "Surface_", "receiver", "S"};
    analyzer.Left = {
        {"Line", "Line name", "SurfaceLine", "LoadSurfaceLine", Integer, UpTo128},
        {"Location", "Point number", "SurfaceLoc", "LoadSurfaceLocation", Integer, UpTo128},
        {"Easting", "Point easting", "SurfaceEasting", "LoadSurfaceEasting", OneDecimal, UpTo128},
        {"Northing", "Point northing", "SurfaceNorthing", "LoadSurfaceNorthing", OneDecimal, UpTo128},
    };
    analyzer.Right = {
        {"Elevation", "Surface elevation", "SurfaceElev", "LoadSurfaceElevation", OneDecimal, UpTo99},
        {"Point depth", "Point depth", "PointDepth", "LoadPointDepth", OneDecimal, UpTo99},
        {"Uphole time", "Uphole elevation", "UpholeTime", "LoadUpholeTime", OneDecimal, UpTo99},
    };
    return analyzer;
}

AnalyzerDescription VspDownholePoints()
{
    AnalyzerDescription analyzer = VspAnalyzer(
        {"VspDownholeAnalyzerUi", "VSP Downhole Analyzer", "vspanalyzer.html"}, SurveyFileKind::Receivers);
    analyzer.Identification = {"Downhole record identification", "Downhole_", "receiver", "R"};
    // Line and location are Truncated here, but Integer for surface points.
    analyzer.Left = {
        {"Line ", "Line name", "DownholeLine", "LoadDownholeLine", Truncated, UpTo128},
        {"Location", "Point number", "DownholeLoc", "LoadDownholeLocation", Truncated, UpTo128},
        {"Easting", "Point easting", "DownholeEasting", "LoadDownholeEasting", OneDecimal, UpTo128},
        {"Northing", "Point northing", "DownholeNorthing", "LoadDownholeNorthing", OneDecimal, UpTo128},
    };
    analyzer.Right = {
        {"Surface elevation", "Surface elevation", "SurfaceElev", "LoadSurfaceElev", OneDecimal, UpTo99},
        {"Measured depth", "Point depth", "MeasuredDepth", "LoadMeasuredDepth", OneDecimal, UpTo99},
    };
    return analyzer;
}

AnalyzerDescription VspRelations()
{
    AnalyzerDescription analyzer = VspAnalyzer(
        {"VspRelationAnalyzerUi", "VSP Relation Analyzer", "spsanalyzer.html"}, SurveyFileKind::Relations);
    analyzer.Identification = RelationRecords();
    // The limits belong to the row and not to the side: the three channel rows stand on the left,
    // yet keep the UpTo99 that they have on the right in the SPS relations.
    analyzer.Left = {
        {"Record number", "Record number", "Record", "LoadRecordNumber", Integer, UpTo128},
        {"Source line", "Source line", "ShotLine", "LoadSourceLine", Integer, UpTo128},
        {"Source location", "Source location", "ShotLocation", "LoadSourceLocation", Integer, UpTo128},
        {"From channel", "From channel", "FromChannel", "LoadFromChannel", Integer, UpTo99},
        {"To channel", "To channel", "ToChannel", "LoadToChannel", Integer, UpTo99},
        {"Channel increment", "Channel increment", "ChannelIncr", "LoadChannelIncr", Integer, UpTo99,
         "ChInc"},
    };
    analyzer.Right = {
        {"Receiver line", "Receiver line", "RecLine", "LoadReceiverLine", Integer, UpTo99},
        {"From receiver", "From receiver", "FromRec", "LoadFromReceiver", Integer, UpTo99},
        {"To receiver", "To receiver", "ToRec", "LoadToReceiver", Integer, UpTo99},
        {"Receiver incr.", "Receiver increment", "RecIncr", "LoadRecIncr", Integer, UpTo99},
    };
    return analyzer;
}

// ---- First breaks -----------------------------------------------------------------------------------

CardColumnLayout PickLayout(const SurveyColumnLayout& describedPart)
{
    CardColumnLayout layout;
    // Turns the part that the dialog edits into a whole card layout. The first break defaults are
    // set first and the described part is laid over them; in the other order the defaults would
    // overwrite the user's columns.
    PickTimeFormat::SetDescribedPart(layout.SetFirstBreakDefaults(), describedPart);
    return layout;
}

void ReadPickFormat(const QString& file, SurveyColumnLayout& layout)
{
    // Reading starts from the caller's columns, so whatever the read leaves untouched comes back
    // as it was.
    CardColumnLayout picks = PickLayout(layout);
    FirstBreakTimeFormat(file).Read(picks);
    // Only the described part returns to the dialog. Anything else that was read into `picks` is
    // dropped here.
    layout = PickTimeFormat::DescribedPart(picks);
}

FileResult WritePickFormat(const QString& file, const SurveyColumnLayout& layout)
{
    FirstBreakTimeFormat format(file);
    // Columns outside the described part are written with their first break defaults, since
    // PickLayout builds the card layout anew. As in UseFormat, the write comes before the question
    // for its error text.
    const bool written = format.Write(PickLayout(layout));
    return {written, format.ErrorText()};
}

AnalyzerDescription FirstBreaks()
{
    // The groups differ only in their first limit, 1 on the left and 0 on the right.
    constexpr ColumnLimits left{1, 199};
    constexpr ColumnLimits right{0, 199};
    // The digits are repeated 125 / 10 + 1 = 13 times, which gives 130 characters, and then cut to
    // 125. Without the extra repeat there would be only 120. Column 37 stands under a 7, and the
    // ruler ends with a 5.
    constexpr int rulerLength = 125;
    // Designated initializers must keep the order in which AnalyzerDescription declares its
    // members. The empty fourth entry of each row stands where the SPS and VSP rows name their
    // Load box. The defaults are cut from the same card defaults that PickLayout starts from, so
    // both must change together.
    return {
        .Window = {"FirstBreakAnalyzerUi", "First Break Analyzer", "firstbreakanalyzer.html"},
        .WarningTitle = "First break times",
        .Ruler = QString("1234567890").repeated(rulerLength / 10 + 1).left(rulerLength),
        .LiveWithoutFile = true,
        .Headings = {"Start", "End", "Minimum", "Maximum"},
        .Left = {{"Source line ", "Source line", "SourceLine", {}, Integer, left},
                 {"Source location", "Source location", "SourceLoc", {}, Integer, left},
                 {"Source depth", "Source depth", "SourceDepth", {}, TwoDecimals, left},
                 {"Source uphole", "Source uphole", "SourceUphole", {}, TwoDecimals, left},
                 {"Source easting", "Source easting", "SourceEasting", {}, TwoDecimals, left},
                 {"Source northing", "Source northing", "SourceNorthing", {}, TwoDecimals, left},
                 {"Source elevation", "Source elevation", "SourceElev", {}, TwoDecimals, left}},
        .Right = {{"Receiver line", "Receiver line", "ReceiverLine", {}, Integer, right},
                  {"Receiver location", "Receiver location", "ReceiverLocation", {}, Integer, right},
                  {"Receiver easting", "Receiver easting", "ReceiverEasting", {}, TwoDecimals, right},
                  {"Receiver northing", "Receiver northing", "ReceiverNorthing", {}, TwoDecimals, right},
                  {"Receiver elevation", "Receiver elevation", "ReceiverElevation", {}, TwoDecimals, right},
                  {"Offset", "Offset", "Offset", {}, TwoDecimals, right},
                  {"First break time", "Pick time", "PickTime", {}, TwoDecimals, right}},
        .Defaults = PickTimeFormat::DescribedPart(CardColumnLayout().SetFirstBreakDefaults()),
        .ReadFormat = ReadPickFormat,
        .WriteFormat = WritePickFormat,
    };
}

} // namespace

// Both arguments are made before the base class exists, so they may use the constructor's
// parameters but no member of the dialog.
SpsSourceAnalyzer::SpsSourceAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(SpsSources(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

SpsReceiverAnalyzer::SpsReceiverAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(SpsReceivers(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

SpsRelationAnalyzer::SpsRelationAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(SpsRelations(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

VspSurfaceAnalyzer::VspSurfaceAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(VspSurfacePoints(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

VspDownholeAnalyzer::VspDownholeAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(VspDownholePoints(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

VspRelationAnalyzer::VspRelationAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(VspRelations(), SamplePath(project, ProjectFolder::Survey, fileName), parent)
{}

// Differs from the other six in its folder and in its formats, which are the two free functions
// above and not made by UseFormat.
FirstBreakAnalyzer::FirstBreakAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName)
    : ColumnAnalyzer(FirstBreaks(), SamplePath(project, ProjectFolder::Auxiliary, fileName), parent)
{}
