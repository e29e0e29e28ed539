/*
 * Builds and runs the editing dialog of a CMP binning step and moves its bin grid to and from the
 * project's survey. The form is made from the step's own fields, and its 3D grid page and 2D line
 * page are two views of the same CornerBinGrid, with the TwoD radio choosing which one is seen.
 * Data leaves through UpdateProject, which has WriteGrid copy the step's grid into the survey and
 * then saves it. Data comes in through TakeSurvey, which writes to the controls by name, so the
 * names used there must match those given in SbCmpBinUi.
 */
#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/kit/StepDialog.h"
#include "steps/kit/SurveyBinGrid.h"

#include <cmath>
#include <numbers>

namespace {

// Shown when the step's survey dimension is 4; the dialog can still be used after the message.
constexpr const char* CrookedLineText =
    "This is set as a crooked line project. Please use Crooked Line Binning";
// Shown when the survey dimension is none of 2, 3 and 4, for example 0.
constexpr const char* UnsuitableText = "The project type is unsuitable for CMP binning.";

// Serves both the messages on opening and a failed save. The box gets no parent window: the first
// caller runs before the dialog is shown, and the second knows the step but not its dialog.
void ShowError(const QString& text)
{
    Prompt().Show(nullptr, {.Icon = PromptBox::Kind::Critical, .Title = SbCmpBin::Info.Title, .Text = text});
}

/// Degrees clockwise from north of the direction from corner 1 to `corner`, within (-180, 180].
double AzimuthFrom(const CornerBinGrid& grid, double easting, double northing)
{
    // atan2 counts anticlockwise from east, so subtracting from 90 gives a clockwise angle from
    // north, between -90 and 270. The next line folds what lies above 180: a corner to the
    // south-west has atan2 of -135, which gives 225 and then -135. Due south gives exactly 180 and
    // stays. A corner that coincides with corner 1 gives 90, as atan2(0, 0) is 0.
    const double azimuth = 90 - std::atan2(northing - grid.Y1, easting - grid.X1) * 180 / std::numbers::pi;
    return azimuth > 180 ? azimuth - 360 : azimuth;
}

/// The survey takes the step's grid, as the step holds it.
void WriteGrid(const SbCmpBin& step, SurveyType type, SurveyRecord& survey)
{
    const CornerBinGrid& grid = step.Grid;
    // Corner 1 is the reference point given to Derive; the sine and cosine are all that is used of
    // the result.
    const BinGrid oriented = grid.Derive(QPointF(grid.X1, grid.Y1));
    survey.InlineSine = oriented.Sine;
    survey.InlineCosine = oriented.Cosine;
    // For a line these two hold the line number and the first midpoint number, because the line
    // page edits the same two grid fields under those labels.
    survey.FirstInline = grid.FirstInline;
    survey.FirstCrossline = grid.FirstCrossline;
    // The cast carries the number over unchanged, so the values of the grid's corner definition
    // and of BinReference must stay in step.
    survey.BinDefinition = static_cast<BinReference>(grid.CoordinateDefinition);
    if (type == SurveyType::TwoD) {
        survey.SurveyDimension = SurveyType::TwoD;
        survey.StartLineEasting = grid.X1;
        survey.StartLineNorthing = grid.Y1;
        survey.EndLineEasting = grid.X2;
        survey.EndLineNorthing = grid.Y2;
        // The azimuth of a line is the value entered in the step, not one worked out from its end
        // points as the azimuths of a 3D grid are below.
        survey.LineAzimuth = step.LineAzimuth;
        // The midpoints of a line run along it, yet their increment lives in the grid's crossline
        // increment and their spacing in its inline dimension. The line page and TakeSurvey use
        // the same pairing, so a change here must be made there too.
        survey.MidpointIncrement = grid.CrosslineIncrement;
        survey.MidpointDimension = grid.InlineDimension;
        // As the survey file implies them when it is read again: a line is a grid of one row.
        survey.OriginEasting = grid.X1;
        survey.OriginNorthing = grid.Y1;
        survey.InlineBinSize = grid.InlineDimension;
        survey.CrosslineBinSize = 0;
        return;
    }
    survey.SurveyDimension = SurveyType::ThreeD;
    survey.OriginEasting = grid.X1;
    survey.OriginNorthing = grid.Y1;
    survey.CornerTwoEasting = grid.X2;
    survey.CornerTwoNorthing = grid.Y2;
    survey.CornerThreeEasting = grid.X3;
    survey.CornerThreeNorthing = grid.Y3;
    // The grid has three corners; the fourth closes the parallelogram as corner 2 plus corner 3
    // minus corner 1. With corners at (0, 0), (100, 0) and (0, 50) it is (100, 50).
    survey.CornerFourEasting = grid.X2 - grid.X1 + grid.X3;
    survey.CornerFourNorthing = grid.Y2 - grid.Y1 + grid.Y3;
    survey.InlineBinSize = grid.InlineDimension;
    survey.CrosslineBinSize = grid.CrosslineDimension;
    survey.InlineIncrement = grid.InlineIncrement;
    survey.CrosslineIncrement = grid.CrosslineIncrement;
    survey.SurveyOrientationMethod = LayoutMethod::ThreeCorners;
    // The side from corner 1 to corner 2 is the inline direction and that from corner 1 to corner
    // 3 the crossline one. Both azimuths are stored within (-180, 180].
    survey.InlineAzimuth = AzimuthFrom(grid, grid.X2, grid.Y2);
    survey.CrosslineAzimuth = AzimuthFrom(grid, grid.X3, grid.Y3);
    // The ranges are side lengths in distance units, not counts of bins: a side from (0, 0) to
    // (300, 400) has a range of 500.
    survey.InlineRange = std::hypot(grid.X2 - grid.X1, grid.Y2 - grid.Y1);
    survey.CrosslineRange = std::hypot(grid.X3 - grid.X1, grid.Y3 - grid.Y1);
    survey.InlineOffset = survey.CrosslineOffset = 0;
    // Moves an azimuth to the range from 0 up to 360 for the comparison below, so -90 becomes 270;
    // the stored azimuths keep their sign.
    const auto turn = [](double azimuth) { return azimuth < 0 ? azimuth + 360 : azimuth; };
    const double turnToCrossline = turn(survey.CrosslineAzimuth) - turn(survey.InlineAzimuth);
    survey.CoordinateOrientation = !(turnToCrossline > 0 && turnToCrossline < 91);
}

void UpdateProject(SbCmpBin& step)
{
    // A step without a project has nowhere to write, and the click then does nothing.
    KajProject* const project = step.Project();
    if (!project)
        return;
    // The project's own survey type picks the branch of WriteGrid, not the 2D or 3D radio of the
    // form.
    const SurveyType type = project->SurveyDimension;
    // Other types, a crooked line among them, leave the survey record as it is, though the save
    // below runs for them as well.
    if (type == SurveyType::TwoD || type == SurveyType::ThreeD)
        project->ChangeSurvey([&](SurveyRecord& survey) { WriteGrid(step, type, survey); });
    // A failed save is reported with its reason, and the change made to the survey above is not
    // taken back here.
    if (const FileResult saved = project->SaveSurvey(); !saved)
        ShowError(QString("The survey could not be saved: %1").arg(saved.Reason));
}

// A value that the survey leaves undefined keeps what the field shows.
void TakeSurvey(const SbCmpBin& step, Ui::Controls& controls)
{
    // The tests come before the first write to a control, so a project without a usable survey
    // leaves the whole form as it was.
    if (!step.Project())
        return;
    const SurveyRecord survey = step.Survey();
    const SurveyType type = step.Project()->SurveyDimension;
    if (!survey.SurveyIsDefined || (type != SurveyType::TwoD && type != SurveyType::ThreeD))
        return;
    // Fixed notation keeps large coordinates free of exponents. Two decimals turn 1234.567 into
    // 1234.57, so a value taken from the survey can differ slightly from the stored one; the line
    // azimuth asks for five.
    const auto put = [&](const char* field, double value, int decimals = 2) {
        if (IsDefinedDouble(value))
            controls.SetText(field, QString::number(value, 'f', decimals));
    };
    const auto putNumber = [&](const char* field, int value) {
        if (IsDefinedInt(value))
            controls.SetText(field, QString::number(value));
    };
    if (type == SurveyType::TwoD) {
        // Selecting the radio also brings up the page that holds the fields filled next, since the
        // pages are shown and hidden by TwoD.
        controls.SetValue("TwoD", true);
        put("StartLineEasting", survey.StartLineEasting);
        put("StartLineNorthing", survey.StartLineNorthing);
        put("EndLineEasting", survey.EndLineEasting);
        put("EndLineNorthing", survey.EndLineNorthing);
        // The line number comes from the first inline and the first midpoint from the first
        // crossline, the reverse of what WriteGrid stores for a line.
        putNumber("LineNumber", survey.FirstInline);
        put("LineAzimuth", survey.LineAzimuth, 5);
        putNumber("FirstMidpoint", survey.FirstCrossline);
        putNumber("MidpointIncrement", survey.MidpointIncrement);
        put("MidpointDimension", survey.MidpointDimension);
        return;
    }
    controls.SetValue("ThreeD", true);
    // Corner 1 is read from the survey origin, where WriteGrid puts it. The fourth corner has no
    // field, as it follows from the other three.
    put("Corner1Easting", survey.OriginEasting);
    put("Corner1Northing", survey.OriginNorthing);
    put("Corner2Easting", survey.CornerTwoEasting);
    put("Corner2Northing", survey.CornerTwoNorthing);
    put("Corner3Easting", survey.CornerThreeEasting);
    put("Corner3Northing", survey.CornerThreeNorthing);
    put("InlineBinSize", survey.InlineBinSize);
    put("CrosslineBinSize", survey.CrosslineBinSize);
    putNumber("FirstInline", survey.FirstInline);
    putNumber("InlineIncrement", survey.InlineIncrement);
    putNumber("FirstCrossline", survey.FirstCrossline);
    putNumber("CrosslineIncrement", survey.CrosslineIncrement);
    // Unlike the fields above, this choice is set in any case: every definition other than Center
    // selects the corner radio.
    controls.SetValue(survey.BinDefinition == BinReference::Center ? "BinCenter" : "BinCorner", true);
}

} // namespace

namespace Ui {

// Lays out the form around the step's fields. The two click handlers keep a reference to the step,
// so the step must outlive the form.
Form SbCmpBinUi(SbCmpBin& step)
{
    CornerBinGrid& grid = step.Grid;
    using enum CornerBinGrid::Corners;
    const auto coordinate = [](const char* name, const char* label, double& value) {
        return Number(name, label, value);
    };
    // This page and the line page refer to the same grid members, so corners 1 and 2 here are the
    // start and end of the line there. Being hidden by TwoD, it is never seen together with the
    // line page.
    const Form gridPage =
        Group{
            "Grid definition",
            coordinate("Corner1Easting", "Corner 1 - Easting", grid.X1),
            coordinate("Corner1Northing", "Corner 1 - Northing", grid.Y1),
            coordinate("Corner2Easting", "Corner 2 - Easting", grid.X2),
            coordinate("Corner2Northing", "Corner 2 - Northing", grid.Y2),
            coordinate("Corner3Easting", "Corner 3 - Easting", grid.X3),
            coordinate("Corner3Northing", "Corner 3 - Northing", grid.Y3),
            Number("InlineBinSize", "Inline bin size", grid.InlineDimension)
                .Tip("Enter the size in distance units of the in-line side (1 to 2) of each bin."),
            Number("CrosslineBinSize", "Crossline bin size", grid.CrosslineDimension)
                .Tip("Enter the size in distance units of the cross-line side (1 to 3) of each bin."),
            Number("FirstInline", "First inline number", grid.FirstInline)
                .Tip("Enter the first inline number. This line number is assigned to all the bins along the "
                     "side of the survey from corner 1 to corner 2."),
            Number("InlineIncrement", "Inline increment", grid.InlineIncrement)
                .Tip("Enter the increment in line numbers between adjacent CMP lines."),
            Number("FirstCrossline", "First crossline number", grid.FirstCrossline)
                .Tip("Enter the first crossline number. This location number is assigned to all the bins "
                     "along the side of the survey from corner 1 to corner 3."),
            Number("CrosslineIncrement", "Crossline increment", grid.CrosslineIncrement)
                .Tip("Enter the increment in locations between adjacent CMP locations.")}
            .Named("groupBox_3")
            .Tip("Define the 3D grid.")
            .HiddenBy("TwoD");
    // Corner 3, the inline increment and the crossline bin size have no field here, so the grid
    // keeps whatever they held while a line is edited.
    const Form linePage =
        Group{"Line Definition",
              coordinate("StartLineEasting", "Start of line easting", grid.X1),
              coordinate("StartLineNorthing", "Start of line northing", grid.Y1),
              coordinate("EndLineEasting", "End of line easting", grid.X2),
              coordinate("EndLineNorthing", "End of line northing", grid.Y2),
              Number("LineNumber", "Line number", grid.FirstInline),
              Number("LineAzimuth", "Line azimuth", step.LineAzimuth),
              Number("FirstMidpoint", "First midpoint number", grid.FirstCrossline),
              Number("MidpointIncrement", "Common midpoint increment", grid.CrosslineIncrement),
              Number("MidpointDimension", "Common midpoint size", grid.InlineDimension)}
            .Named("groupBox_5")
            .Tip("Define the 2D line.")
            .ShownBy("TwoD");

    // The radio values 3 and 2 are the dimensions that the dialog's constructor accepts without a
    // message. The name TwoD is what the pages and the inline flex fields depend on.
    const Form choices = Row{
        RadioGroup{"Coordinate definition", grid.CoordinateDefinition,
                   Radio("BinCenter", "Corner points define bin centers", BinCentres),
                   Radio("BinCorner", "Corner points define bin corners", BinCorners).Otherwise()}
            .Named("groupBox")
            .Tip("Specify whether the corner points define the bin centers or corners."),
        RadioGroup{"Survey dimensions", grid.ItsSurveyDimension, Radio("ThreeD", "3D", 3).Otherwise(),
                   Radio("TwoD", "2D", 2)}
            .Named("groupBox_2")
            .Tip("Specify whether the dimensions of the survey are 2D or 3D."),
    };

    // The first radio has no field of its own: it starts selected when neither flex traces nor a
    // flex file is on. The two ASCII outputs can be chosen with that radio alone.
    const Form flexType =
        Group{"Binning type specification",
              FlagRadio("NoFlex", "No flex binning", Initially(!step.FlexTraces && !step.FlexFile()))
                  .Tip("Select to bin the input traces without creation of extra flex traces."),
              FlagRadio("FlexTraces", "Output flex traces directly", step.FlexTraces),
              FlagRadio("FlexFile", "Output flex locations to a flex file", step.FlexPort.InUse),
              Check("AsciiBinningFile", "Output ASCII Binning file", step.OutputAsciiBinningFile)
                  .EnabledBy("NoFlex"),
              Check("AsciiCoverageFile", "Output ASCII Coverage file", step.OutputAsciiCoverageFile)
                  .EnabledBy("NoFlex")}
            .Named("FlexTypeGroup");
    // A line has no flex across lines.
    const Form flexSizes =
        Group{
            "Flex binning specification",
            Number("InlineBinFlexPcent", "Inline % bin flex", step.InlineFlexPcent)
                .Tip(
                    "Enter the required percentage increase of the overlapping bins in the inline direction.")
                .DisabledBy("TwoD"),
            Number("CrosslineBinFlexPcent", "Crossline % bin flex", step.CrosslineFlexPcent)
                .Tip("Enter the required percentage increase of the overlapping bins in the crossline "
                     "direction."),
            Number("InlineOffsetPcentFlex", "Inline % Offset flex", step.InlineOffsetPcentFlex)
                .DisabledBy("TwoD"),
            Number("CrosslineOffsetPcentFlex", "Crossline % Offset flex", step.CrosslineOffsetPcentFlex)}
            .Named("FlexOutputGroup")
            .DisabledBy("NoFlex");
    // The header keys need both the flex file radio and the check box, so a box left checked does
    // not open them once another binning type is selected.
    const Form userHeaders =
        Column{Check("SetUserBinHeaders", "Set alternative trace bin headers", step.SetUserBinHeaders)
                   .EnabledBy("FlexFile"),
               Group{"", Combo("UserLineHeader", "CMP Line", step.UserLineHeader, HeaderKeys()),
                     Combo("UserLocHeader", "CMP Location", step.UserLocHeader, HeaderKeys())}
                   .Named("UserBinHeaderBox")
                   .EnabledBy("SetUserBinHeaders")
                   .EnabledBy("FlexFile")};
    const Form headers = RadioGroup{"Input Trace Headers", step.UseCMPXYs,
                                    Radio("UseSRXYs", "Source and Receiver XYs", false).Otherwise(),
                                    Radio("UseCMPXYs", "CMP XYs and Offset", true)}
                             .Named("coordinatesTypeBox");
    // The two buttons are not symmetrical: the first reads the step's grid, while the second fills
    // the controls.
    const Form updates = Group{
        "Project updates",
        Row{Button("UpdateProject", "...")
                .Icon(":/Resources/transmit.png")
                .Tool()
                .OnClick([&step](Controls&) { UpdateProject(step); }),
            Label("Update project"), Stretch()},
        Row{Button("UpdateFromProject", "...")
                .Icon(":/Resources/transmit_blue.png")
                .Tool()
                .OnClick([&step](Controls& controls) { TakeSurvey(step, controls); }),
            Label("Update from project"),
            Stretch()}}.Named("groupBox_4");

    return Column{
        choices, Row{Column{gridPage, linePage}, Column{flexType, flexSizes, userHeaders, headers, updates}}};
}

} // namespace Ui

class SbCmpBinDlg : public StepDialog
{
public:
    // The form is built first and the dimension tested afterwards. A message does not stop the
    // construction, so EditParameters goes on to run the dialog.
    explicit SbCmpBinDlg(SbCmpBin& step) : StepDialog(step, Ui::SbCmpBinUi(step))
    {
        if (step.Grid.ItsSurveyDimension == 4)
            ShowError(CrookedLineText);
        else if (step.Grid.ItsSurveyDimension != 2 && step.Grid.ItsSurveyDimension != 3)
            ShowError(UnsuitableText);
    }
};

// exec blocks until the dialog is closed, which keeps the temporary dialog and its reference to
// this step valid throughout.
void SbCmpBin::EditParameters() { SbCmpBinDlg(*this).exec(); }
