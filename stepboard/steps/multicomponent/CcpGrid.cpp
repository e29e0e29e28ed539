/*
 * Holds what steps that bin by conversion point have in common: the point itself, the header keys
 * to declare, and the form that edits the bin grid. The form serves 2-D lines and 3-D surveys
 * alike; the TwoD button disables the fields a line does not need and switches the labels. Its
 * update button copies the project's survey into the controls by name, so the names in TakeSurvey,
 * ShowLook and CcpGridForm must agree.
 */
#include "steps/multicomponent/CcpGrid.h"

#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"
#include "steps/kit/SurveyBinGrid.h"

#include <cmath>

// Places the point at the fraction gamma / (1 + gamma) of the way from source to receiver. A gamma
// of 2 gives a divisor of 1.5, so with an offset of 1500 the point lies 1000 from the source; a
// gamma of 1 gives the midpoint. No depth enters, so one point serves the whole trace.
QPointF ConversionPoint(const SeismicTrace& trace, float gamma)
{
    const TraceHeaderValues& header = trace.Header;
    const double divisor = 1 / double{gamma} + 1;
    return {header.SourceEasting + (header.ReceiverEasting - header.SourceEasting) / divisor,
            header.SourceNorthing + (header.ReceiverNorthing - header.SourceNorthing) / divisor};
}

// Only declares the keys on the output; the values still have to be set on each trace by the step
// that calls this.
void DeclareCcpKeys(SeismicData& output)
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {Cmp, CmpLocation, CmpLine, CmpEasting, CmpNorthing})
        output.HeaderKeys.DeclareAddedKey(key);
}

namespace Ui {
namespace {

// A label's control name with its two texts, Grid for a 3-D survey and Line for a 2-D one.
struct Look
{
    const char* Label;
    const char* Grid;
    const char* Line;
};

// CcpGridForm picks entries by index, 0 to 3, so the order matters as well as the content. Fields
// whose text is the same in both cases, such as the crossline bin size, are not listed.
constexpr Look Looks[] = {{"InlineBinSizeTxt", "Inline bin size", "Bin size"},
                          {"FirstInlineNumberTxt", "First inline number", "Line number"},
                          {"FirstCrosslineNumberTxt", "First crossline number", "First CMP number"},
                          {"CrosslineIncrementTxt", "Crossline increment", "CMP increment"}};

const char* LabelOf(const Look& look, bool isLine) { return isLine ? look.Line : look.Grid; }

// Runs when the survey dimension changes. The texts shown at first come from the same table
// through LabelOf, so both ways give the same wording.
void ShowLook(Controls& controls)
{
    const bool isLine = controls.IsOn("TwoD");
    for (const Look& look : Looks)
        controls.SetText(look.Label, LabelOf(look, isLine));
}

// A value that the survey leaves undefined keeps what the field shows.
void TakeSurvey(const KajStep& step, Controls& controls)
{
    // Without a project, or with a survey that is not defined, the controls are left untouched.
    if (!step.Project())
        return;
    const SurveyRecord survey = step.Survey();
    if (!survey.SurveyIsDefined)
        return;
    // Any survey type other than TwoD is treated as 3-D.
    const bool isLine = survey.SurveyDimension == SurveyType::TwoD;
    // Coordinates and bin sizes are written with two decimals, so 1234.567 shows as 1234.57 and
    // the finer digits are lost. This writes to the controls, not to the grid.
    const auto put = [&](const char* field, double value) {
        if (IsDefinedDouble(value))
            controls.SetText(field, QString::number(value, 'f', 2));
    };
    const auto putNumber = [&](const char* field, int value) {
        if (IsDefinedInt(value))
            controls.SetText(field, QString::number(value));
    };
    // For a line, the first two corners carry its start and end points.
    put("Corner1Easting", isLine ? survey.StartLineEasting : survey.OriginEasting);
    put("Corner1Northing", isLine ? survey.StartLineNorthing : survey.OriginNorthing);
    put("Corner2Easting", isLine ? survey.EndLineEasting : survey.CornerTwoEasting);
    put("Corner2Northing", isLine ? survey.EndLineNorthing : survey.CornerTwoNorthing);
    // The third corner is filled in for a line too if the survey defines it, though its fields are
    // disabled there.
    put("Corner3Easting", survey.CornerThreeEasting);
    put("Corner3Northing", survey.CornerThreeNorthing);
    put("InlineBinSize", isLine ? survey.MidpointDimension : survey.InlineBinSize);
    put("CrosslineBinSize", survey.CrosslineBinSize);
    putNumber("FirstInline", survey.FirstInline);
    putNumber("InlineIncrement", survey.InlineIncrement);
    putNumber("FirstCrossline", survey.FirstCrossline);
    putNumber("CrosslineIncrement", survey.CrosslineIncrement);
    // The radio button is chosen by its control name, so that the dimension shown matches the
    // values just filled in.
    controls.SetValue(isLine ? "TwoD" : "ThreeD", true);
}

// With richTips off the field gets no tip at all, not a plain one.
Form Coordinate(const char* name, const char* label, const char* labelName, double& value, bool richTips,
                const char* tip)
{
    const Form field = Number(name, label, value).LabelNamed(labelName);
    return richTips ? field.Tip(QString("<html><head/><body><p>%1</p></body></html>").arg(tip)) : field;
}

} // namespace

// Ties the controls to the fields of the grid and keeps a reference to the step for the update
// button, so both must outlive the form. The caller's extra form goes at the end of the update
// row.
Form CcpGridForm(CcpGrid& grid, const KajStep& step, const Form& extra, bool richTips)
{
    // Read once, to choose the labels the form opens with; later changes go through ShowLook.
    const bool isLine = grid.ItsSurveyDimension == 2;
    const auto tip = [richTips](const Form& form, const char* text) {
        return richTips ? form.Tip(QString("<html><head/><body><p>%1</p></body></html>").arg(text)) : form;
    };
    // The third corner has a column of its own so that TwoD can disable both its fields together:
    // a line is fixed by two points.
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
    // The label names given here are the ones ShowLook looks for. The first inline stays enabled
    // for a line, where it is labelled as the line number, while the crossline bin size and inline
    // increment are disabled.
    const Form numbering = Column{
        tip(Number("InlineBinSize", LabelOf(Looks[0], isLine), grid.InlineDimension)
                .LabelNamed("InlineBinSizeTxt"),
            "Enter the size of a bin in the inline direction in meters or feet."),
        tip(Number("CrosslineBinSize", "Crossline bin size", grid.CrosslineDimension)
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
    // The handler runs on a click, long after this function has returned, so it captures the step,
    // which the caller owns, and none of the locals here.
    const Form update = Row{
        tip(Button("UpdateFromProject", "...")
                .Icon(":/Resources/arrow_refresh.png")
                .Tool()
                .OnClick([&step](Controls& controls) { TakeSurvey(step, controls); }),
            richTips ? "Propagate the setting for the bin grid definition from the project into this dialog."
                     : "Propagate velocity range"),
        Label("Update from project").Named("CrosslineIncrementTxt_2"), Stretch(), extra};
    // The dimension is stored as the number 2 or 3 itself, which is what the comparison for isLine
    // relies on.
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
