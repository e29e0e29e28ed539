#include "steps/multicomponent/CcpGrid.h"

#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"
#include "steps/kit/SurveyBinGrid.h"

#include <cmath>

namespace {

constexpr double WidthOfALine = 1000;

} // namespace

void CcpGrid::Describe(ParameterTable& table)
{
    table.Add("X1", X1, "easting of corner 1, the origin");
    table.Add("Y1", Y1, "northing of corner 1");
    table.Add("X2", X2, "easting of corner 2: corner 1 to corner 2 is the inline direction");
    table.Add("Y2", Y2, "northing of corner 2");
    table.Add("X3", X3, "easting of corner 3, towards which line numbers grow");
    table.Add("Y3", Y3, "northing of corner 3");
    table.Add("InlineDimension", InlineDimension, "bin size along the inline direction");
    table.Add("CrosslineDimension", CrosslineDimension, "bin size across the inline direction; 3-D only");
    table.Add("FirstInline", FirstInline, "line number of the bin at corner 1");
    table.Add("InlineIncrement", InlineIncrement, "change of the line number from bin to bin");
    table.Add("FirstCrossline", FirstCrossline, "location number of the bin at corner 1");
    table.Add("CrosslineIncrement", CrosslineIncrement, "change of the location number from bin to bin");
    table.Add("CoordinateDefinition", CoordinateDefinition,
              "0 the corners are bin centres (numbers rounded), 1 bin corners (numbers truncated)");
    table.Add("ItsSurveyDimension", ItsSurveyDimension, "2 a line, 3 a grid");
}

bool CcpGrid::Check(SbProcessingStep& step, std::initializer_list<int> lineCodes) const
{
    const bool isLine = std::ranges::find(lineCodes, ItsSurveyDimension) != lineCodes.end();
    if (!isLine && ItsSurveyDimension != 3)
        return step.Refuse(
            QString("ItsSurveyDimension is %1, but a grid is 2-D or 3-D").arg(ItsSurveyDimension));
    if (InlineDimension == 0 || (!isLine && CrosslineDimension == 0))
        return step.Refuse("a bin size is 0");
    return true;
}

BinGrid CcpGrid::Derive() const
{
    const BinGrid magnitudes{.LineSpacing = IsLine(ItsSurveyDimension) ? WidthOfALine : CrosslineDimension,
                             .LocationSpacing = InlineDimension,
                             .FirstLine = FirstInline,
                             .FirstLocation = FirstCrossline,
                             .LineIncrement = InlineIncrement,
                             .LocationIncrement = static_cast<float>(CrosslineIncrement)};
    return OrientBinGrid(magnitudes, {{X1, Y1}, {X2, Y2}, {X3, Y3}});
}

void CcpGrid::Stamp(DatasetDescription& description, const BinGrid& grid) const
{
    description.Dimension = IsLine(ItsSurveyDimension) ? 2 : 3;
    description.Grid = grid;
}

QPointF ConversionPoint(const SeismicTrace& trace, float gamma)
{
    const TraceHeaderValues& header = trace.Header;
    const double divisor = 1 / double{gamma} + 1;
    return {header.SourceEasting + (header.ReceiverEasting - header.SourceEasting) / divisor,
            header.SourceNorthing + (header.ReceiverNorthing - header.SourceNorthing) / divisor};
}

BinNumbers HeaderNumbers(const BinPosition& position, const CcpGrid& grid)
{
    return {.Line = position.Line >= grid.FirstInline ? static_cast<float>(position.Line) : 0,
            .Location = position.Location >= grid.FirstCrossline ? static_cast<float>(position.Location) : 0};
}

void DeclareCcpKeys(SeismicData& output)
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {Cmp, CmpLocation, CmpLine, CmpEasting, CmpNorthing})
        output.HeaderKeys.DeclareAddedKey(key);
}

namespace Ui {
namespace {

struct Look
{
    const char* Label;
    const char* Grid;
    const char* Line;
};

constexpr Look Looks[] = {{"InlineBinSizeTxt", "Inline bin size", "Bin size"},
                          {"FirstInlineNumberTxt", "First inline number", "Line number"},
                          {"FirstCrosslineNumberTxt", "First crossline number", "First CMP number"},
                          {"CrosslineIncrementTxt", "Crossline increment", "CMP increment"}};

const char* LabelOf(const Look& look, bool isLine) { return isLine ? look.Line : look.Grid; }

void ShowLook(Controls& controls)
{
    const bool isLine = controls.IsOn("TwoD");
    for (const Look& look : Looks)
        controls.SetText(look.Label, LabelOf(look, isLine));
}

// A value that the survey leaves undefined keeps what the field shows.
void TakeSurvey(const KajStep& step, Controls& controls)
{
    if (!step.Project())
        return;
    const SurveyRecord survey = step.Project()->Survey();
    if (!survey.SurveyIsDefined)
        return;
    const bool isLine = survey.SurveyDimension == SurveyType::TwoD;
    const auto put = [&](const char* field, double value) {
        if (IsDefinedDouble(value))
            controls.SetText(field, QString::number(value, 'f', 2));
    };
    const auto putNumber = [&](const char* field, int value) {
        if (IsDefinedInt(value))
            controls.SetText(field, QString::number(value));
    };
    put("Corner1Easting", isLine ? survey.StartLineEasting : survey.OriginEasting);
    put("Corner1Northing", isLine ? survey.StartLineNorthing : survey.OriginNorthing);
    put("Corner2Easting", isLine ? survey.EndLineEasting : survey.CornerTwoEasting);
    put("Corner2Northing", isLine ? survey.EndLineNorthing : survey.CornerTwoNorthing);
    put("Corner3Easting", survey.CornerThreeEasting);
    put("Corner3Northing", survey.CornerThreeNorthing);
    put("InlineBinSize", isLine ? survey.MidpointDimension : survey.InlineBinSize);
    put("CrosslineBinSize", survey.CrosslineBinSize);
    putNumber("FirstInline", survey.FirstInline);
    putNumber("InlineIncrement", survey.InlineIncrement);
    putNumber("FirstCrossline", survey.FirstCrossline);
    putNumber("CrosslineIncrement", survey.CrosslineIncrement);
    controls.SetValue(isLine ? "TwoD" : "ThreeD", true);
}

Form Coordinate(const char* name, const char* label, const char* labelName, double& value, bool richTips,
                const char* tip)
{
    const Form field = Number(name, label, value).Decimals(2).LabelNamed(labelName);
    return richTips ? field.Tip(QString("<html><head/><body><p>%1</p></body></html>").arg(tip)) : field;
}

} // namespace

Form CcpGridForm(CcpGrid& grid, const KajStep& step, const Form& extra, bool richTips)
{
    const bool isLine = grid.ItsSurveyDimension == 2;
    const auto tip = [richTips](const Form& form, const char* text) {
        return richTips ? form.Tip(QString("<html><head/><body><p>%1</p></body></html>").arg(text)) : form;
    };
    const Form corners = Column{
        Coordinate("Corner1Easting", "Corner 1 - Easting", "label", grid.X1, richTips,
                   "Enter the easting of the first corner of the bin grid."),
        Coordinate("Corner1Northing", "Corner 1 - Northing", "label_2", grid.Y1, richTips,
                   "Enter the northing of the first corner of the bin grid."),
        Coordinate("Corner2Easting", "Corner 2 - Easting", "label_3", grid.X2, richTips,
                   "Enter the easting of the second corner of the bin grid."),
        Coordinate("Corner2Northing", "Corner 2 - Northing", "label_4", grid.Y2, richTips,
                   "Enter the northing of the second corner of the bin grid."),
        Column{Coordinate("Corner3Easting", "Corner 3 - Easting", "Corner3EastingTxt", grid.X3, richTips,
                          "Enter the easting of the third corner of the bin grid."),
               Coordinate("Corner3Northing", "Corner 3 - Northing", "Corner3NorthingTxt", grid.Y3, richTips,
                          "Enter the northing of the third corner of the bin grid.")}
            .DisabledBy("TwoD"),
    };
    const Form numbering = Column{
        tip(Number("InlineBinSize", LabelOf(Looks[0], isLine), grid.InlineDimension)
                .Decimals(2)
                .LabelNamed("InlineBinSizeTxt"),
            "Enter the size of a bin in the inline direction in meters or feet."),
        tip(Number("CrosslineBinSize", "Crossline bin size", grid.CrosslineDimension)
                .Decimals(2)
                .LabelNamed("CrosslineBinSizeTxt"),
            "Enter the size of a bin in the crossline direction in meters or feet.")
            .DisabledBy("TwoD"),
        tip(Number("FirstInline", LabelOf(Looks[1], isLine), grid.FirstInline)
                .LabelNamed("FirstInlineNumberTxt"),
            "Enter the first inline number."),
        tip(Number("InlineIncrement", "Inline increment", grid.InlineIncrement)
                .LabelNamed("InlineIncrementTxt"),
            "Enter the  inline increment.")
            .DisabledBy("TwoD"),
        tip(Number("FirstCrossline", LabelOf(Looks[2], isLine), grid.FirstCrossline)
                .LabelNamed("FirstCrosslineNumberTxt"),
            "Enter the first crossline number."),
        tip(Number("CrosslineIncrement", LabelOf(Looks[3], isLine), grid.CrosslineIncrement)
                .LabelNamed("CrosslineIncrementTxt"),
            "Enter the crossline increment."),
    };
    const Form update = Row{
        tip(Button("UpdateFromProject", "...")
                .Icon(":/Resources/arrow_refresh.png")
                .Tool()
                .OnClick([&step](Controls& controls) { TakeSurvey(step, controls); }),
            richTips ? "Propagate the setting for the bin grid definition from the project into this dialog."
                     : "Propagate velocity range"),
        Label("Update from project").Named("CrosslineIncrementTxt_2"), Stretch(), extra};
    const Form choices = Row{
        tip(
            RadioGroup{
                "Coordinate definition", grid.CoordinateDefinition,
                tip(Radio("BinCenter", "Corner points define bin centers", CcpGrid::Corners::BinCentres),
                    "Specfiy the corner points as bin centers."),
                tip(Radio("BinCorner", "Corner points define bin corners", CcpGrid::Corners::BinCorners)
                        .Otherwise(),
                    "Specfiy the corner points as bin corners.")}
                .Named("groupBox"),
            "Define the coordinates."),
        tip(RadioGroup{"Survey dimensions", grid.ItsSurveyDimension,
                       tip(Radio("TwoD", "2D", 2), "Select to specify a 2D survey."),
                       tip(Radio("ThreeD", "3D", 3).Otherwise(), "Select to specify a 3D survey.")}
                .Named("groupBox_2")
                .OnChange(ShowLook),
            "Specify the survey dimensions."),
    };
    return Column{Row{corners, numbering}, update, choices};
}

} // namespace Ui
