/*
 * Defines the six kinds of survey file step and how their cards are made, read and described. Each
 * kind is a constant table whose Make and WriteFormat are templates filled in with a card class, a
 * format class and a file kind. Make first works out the column layout from the defaults and the
 * file's description, then gives it to the card; WriteFormat takes the layout back from a card and
 * writes the description. SurveyCardStep::ReadLayout goes through the same Make, so it reports the
 * columns that a real read would use.
 */
#include "steps/auxiliary/SurveyCardSteps.h"

#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/VspFormat.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"

namespace {

using FileCheck = CardStepKind::FileCheck;
using enum SurveyFileKind;

constexpr const char* PointHelp = "spspointrecord.html";
constexpr const char* RelationHelp = "spsrelationrecord.html";
constexpr const char* NoFileName = "No file name provided.  Select an SPS file.";
/// The geometry export step, which writes these files.
constexpr std::array<int, 6> GeometryExport = {707};

// Decided at compile time: a format class that can be constructed with a file kind gets it,
// another gets the name alone. The branch not taken need not compile for that class.
template <class Format>
Format FormatOf(const QString& fileName, SurveyFileKind kind)
{
    if constexpr (std::is_constructible_v<Format, QString, SurveyFileKind>)
        return Format(fileName, kind);
    else
        return Format(fileName);
}

/// The defaults, and then what the descriptions of the file change. A description that is there but cannot
/// be read is named, with the line where it goes wrong, in `fault`: the file would be misread without it.
template <class Format, SurveyFileKind Kind>
SurveyColumnLayout ReadLayoutOf(const QString& fileName, QString& fault)
{
    // Format and Kind together select one pair of calls: SpsFormat with Relations runs
    // SetSpsRelationDefaults and then ReadRelationFormat, VspFormat with Sources runs
    // SetVspPointDefaults and then ReadPointFormat. Sources and receivers take the same path.
    constexpr bool sps = std::is_same_v<Format, SpsFormat>;
    SurveyColumnLayout layout;
    if (Kind == Relations)
        sps ? layout.SetSpsRelationDefaults() : layout.SetVspRelationDefaults();
    else
        sps ? layout.SetSpsPointDefaults() : layout.SetVspPointDefaults();

    Format format = FormatOf<Format>(fileName, Kind);
    Kind == Relations ? format.ReadRelationFormat(layout) : format.ReadPointFormat(layout);
    fault = format.ErrorText();
    return layout;
}

/// The columns that a flow would give are not used: the file's own description has them. A description
/// that is there and cannot be read refuses the file, rather than read it in other columns.
template <class Card, class Format, SurveyFileKind Kind>
std::unique_ptr<KajCardData> Make(VokConsole* console, const QString& fileName, const CardColumnLayout&)
{
    QString fault;
    SurveyColumnLayout layout = ReadLayoutOf<Format, Kind>(fileName, fault);
    if (!fault.isEmpty()) {
        // The fault becomes one sentence with a single full stop: "bad width" gains one, "bad
        // width." is left alone.
        const QString sentence = fault.endsWith('.') ? fault : fault + '.';
        // Both texts go into one arg() call. With two chained calls, a "%2" inside a file name
        // would be taken for the second placeholder.
        console->Error(QString("%1 is not read: %2  Correct and resubmit.")
                           .arg(Printable(fileName), Printable(sentence)),
                       true);
        // Callers must expect null, as ReadLayout does; the reason has already gone to the
        // console.
        return nullptr;
    }
    // A point card is told its kind because one class serves sources and receivers; a relation
    // card has no such choice. The layout is moved from, so this has to be its last use.
    if constexpr (Kind == Relations)
        return std::make_unique<Card>(console, fileName, std::move(layout));
    else
        return std::make_unique<Card>(console, Kind, fileName, std::move(layout));
}

/// Describes the columns in which the card was just written.
template <class Format>
QString WriteFormat(const KajCardData& card, const QString& fileName)
{
    // The cast is to a reference, so a card of another type throws std::bad_cast. The file kind
    // comes from the card at run time, which lets one instance per format serve both points and
    // relations.
    const auto& survey = dynamic_cast<const SurveyCard&>(card);
    Format format = FormatOf<Format>(fileName, survey.FileKind());
    const bool written = survey.FileKind() == Relations ? format.WriteRelationFormat(survey.SurveyLayout())
                                                        : format.WritePointFormat(survey.SurveyLayout());
    // An empty string means success, the same convention by which Make reads a fault.
    return written ? QString() : format.ErrorText();
}

} // namespace

namespace CardStepKinds {

// The number 309 is also written in SbPointSPS::IsSource, which tells sources from receivers by
// it; the two must change together. With constinit the table is ready before any dynamic
// initialization, so other static objects can use it.
constinit const CardStepKind SpsSources{
    .Info = {309, "SPS Source Locations", PointHelp, "Names an SPS file of source points."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<SpsPointCard, SpsFormat, Sources>,
    .WriteFormat = WriteFormat<SpsFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

// Differs from the sources in Info and in the Receivers argument of Make; the card and format
// classes are the same.
constinit const CardStepKind SpsReceivers{
    .Info = {302, "SPS Receiver Locations", PointHelp, "Names an SPS file of receiver points."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<SpsPointCard, SpsFormat, Receivers>,
    .WriteFormat = WriteFormat<SpsFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

constinit const CardStepKind SpsRelations{
    .Info = {210, "SPS Relation Records", RelationHelp,
             "Names an SPS file of the source and the receivers of each field record."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<SpsObserverCard, SpsFormat, Relations>,
    .WriteFormat = WriteFormat<SpsFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

// SbVspPoint::IsSurface compares with this 2207. Surface points are handled as Sources, and the
// downhole points below as Receivers.
constinit const CardStepKind VspSurface{
    .Info = {2207, "VSP Surface Locations", PointHelp, "Names a file of the source points of a VSP."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<VspPointCard, VspFormat, Sources>,
    .WriteFormat = WriteFormat<VspFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

constinit const CardStepKind VspDownhole{
    .Info = {2206, "VSP Downhole Locations", PointHelp,
             "Names a file of the receivers in the well of a VSP."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<VspPointCard, VspFormat, Receivers>,
    .WriteFormat = WriteFormat<VspFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

// The file kind Relations makes Make use the relation defaults and build the card without a kind
// argument.
constinit const CardStepKind VspRelations{
    .Info = {2205, "VSP Observer Notes", RelationHelp,
             "Names a file of the surface point and the downhole points of each field record of a VSP."},
    .NameInErrors = "SPS",
    .NoFileNameError = NoFileName,
    .FormatNames = {},
    .Folder = ProjectFolder::Survey,
    .Make = Make<VspObserverCard, VspFormat, Relations>,
    .WriteFormat = WriteFormat<VspFormat>,
    .Check = FileCheck::Exists,
    .Writers = GeometryExport,
};

} // namespace CardStepKinds

// A card is made just for its layout and dropped on return; the result is a value, so it outlives
// the card. The empty column argument does no harm, because Make ignores it. If the description
// cannot be read, the caller gets a plain SurveyColumnLayout, on which none of the SPS or VSP
// defaults have been set.
SurveyColumnLayout SurveyCardStep::ReadLayout() const
{
    const std::unique_ptr<KajCardData> card = Kind().Make(Console(), GetFileName(), {});
    return card ? dynamic_cast<const SurveyCard&>(*card).SurveyLayout() : SurveyColumnLayout();
}

// A pointer cast, so no card or a card of another type gives null and not an exception.
SurveyCard* SurveyCardStep::ItsSurveyCard() const { return dynamic_cast<SurveyCard*>(ItsCard()); }
