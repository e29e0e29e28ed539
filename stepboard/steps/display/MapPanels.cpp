#include "steps/display/MapPanels.h"

#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/display/SbDisplayStep.h"
#include "widgets/FileTypeSelector.h"
#include "widgets/SpsRangeDialog.h"

#include <QDir>
#include <QFileInfo>

namespace Ui {

namespace {

const char* const NotMounted = "Directory containing output file is not mounted! Reassign output file";

QString SurveyFolder(const SbDisplayStep& step)
{
    return step.Project() ? step.Project()->GetSurveyDirectory() : QString();
}

/// The map file as loading shows it: nothing for none, the notice when its folder is missing.
QString ShownMapFile(const SbDisplayStep& step)
{
    const QString file = step.GetMapFileName();
    if (file.isEmpty())
        return {};
    return QFileInfo(file).dir().exists() ? file : NotMounted;
}

Form RangeField(const QString& name, const QString& label, const QString& labelName, const TextBinding& value,
                const QString& tip)
{
    return Text(name, label, value).LabelNamed(labelName).Tip(tip);
}

} // namespace

TextBinding RangeEnd(float& member, float unset)
{
    return {[&member, unset] { return member == unset ? QString() : QString::number(member, 'f', 1); },
            [&member, unset](const QString& text) { member = text.isEmpty() ? unset : text.toFloat(); }};
}

Action PickSpsRange(SbDisplayStep& step, const QString& minimum, const QString& maximum)
{
    return [&step, minimum, maximum](Controls& controls) {
        const QStringList files =
            Prompt().ChooseFilesToOpen(&controls.Host(), {.Caption = "Select one or more SPS files to open",
                                                          .Start = SurveyFolder(step),
                                                          .Filter = "SPS files (*.*)"});
        if (files.isEmpty())
            return;
        FileTypeSelector selector(&controls.Host());
        if (!selector.exec())
            return;
        SpsRangeDialog ranges(step.Console(), files, selector.FileType(), &controls.Host());
        QObject::connect(&ranges, &SpsRangeDialog::minMaxPair,
                         [&controls, minimum, maximum](float least, float most) {
                             controls.SetText(minimum, QString::number(least, 'f', 1));
                             controls.SetText(maximum, QString::number(most, 'f', 1));
                         });
        ranges.exec();
    };
}

Form HorizontalRangeChecks(SbDisplayStep& step)
{
    const auto excluding = [](const char* name, const char* other) {
        return [name, other](Controls& controls) {
            if (controls.IsOn(name))
                controls.SetValue(other, false);
        };
    };
    const Condition given = AnyOf({"SetHorizontalRangeManually", "SetHorizontalRangeFromFile"});
    return Group{
        "Horizontal range",
        Check("SetHorizontalRangeManually", "Manually set horizontal range", step.SetHorizontalManually)
            .Tip("Define manually of the horizontal range of the map.")
            .OnClick(excluding("SetHorizontalRangeManually", "SetHorizontalRangeFromFile")),
        Row{Check("SetHorizontalRangeFromFile", "Set range from SPS file(s)", step.SetHorizontalFromFile)
                .Tip("Define horizontal range from an auxiliary SPS file.")
                .OnClick(excluding("SetHorizontalRangeFromFile", "SetHorizontalRangeManually")),
            Button("HorizontalFileSelection", "Select file")
                .Tool()
                .Tip("Select SPS file to be used to be defined as horizontal range.")
                .OnClick(PickSpsRange(step, "HorizontalMinimum", "HorizontalMaximum"))
                .EnabledBy("SetHorizontalRangeFromFile")},
        Column{RangeField("HorizontalMinimum", "Horizontal axis min.", "HorizontalMinimumText",
                          RangeEnd(step.HorizontalMinimum, SbDisplayStep::UnsetMinimum),
                          "Minimum value for horizontal axis."),
               RangeField("HorizontalMaximum", "Horizontal axis max.", "HorizontalMaximumText",
                          RangeEnd(step.HorizontalMaximum, SbDisplayStep::UnsetMaximum),
                          "Maximum value for horizontal axis.")}
            .EnabledBy(given)};
}

namespace {

Form ScaleGroup(SbDisplayStep& step, bool fitsHorizontally, const NumberBinding* userScale)
{
    const NumberBinding type{[&step] { return step.ItsScaleType; },
                             [&step](int code) {
                                 step.ItsScaleType = code;
                                 step.IsExpanding = code == 2 || code == 3;
                             }};
    const char* const growsHorizontally =
        "Automaticcally scale map to fit vertical dimension of view.  Map can grow in horizontal dimension.";
    const char* const growsVertically =
        "Automaticcally scale map to fit horizontal dimension of view.  Map can grow in vertical dimension.";
    return RadioGroup{
        "Map scale",
        type,
        Radio("ScaleToFitView", "Scale to fit view", 0).Tip("Automatically scale map to fit in view"),
        Radio("ScaleToFitDimensions", "Scale to fit dimesions", 1)
            .Tip("Scale map to fit in user provided dimensions"),
        Radio("ScaleToFitVertical", "Scale to fit vertical", 2).Tip(growsHorizontally),
        fitsHorizontally ? Radio("ScaleToFitHorizontal", "Scale to fit horizontal", 3).Tip(growsVertically)
                         : Form(),
        Column{Spin("SceneHeight", "Height (pixels)", step.VerticalPixels)
                   .Range(0, 32000)
                   .LabelNamed("HeightTxt")
                   .Tip("Define height of the display."),
               Spin("SceneWidth", "Width (pixels)", step.HorizontalPixels)
                   .Range(0, 32000)
                   .LabelNamed("WidthTxt")
                   .Tip("Define width of the display.")}
            .EnabledBy(Is("MapScale", 1)),
        userScale ? Spin("UserScale", "Fixed scale", *userScale)
                        .Decimals(0)
                        .Range(0, 32000)
                        .LabelNamed("FixedScaleTxt")
                        .EnabledBy(AnyOf({Is("MapScale", 2), Is("MapScale", 3)}))
                  : Form()}
        .Named("MapScale");
}

} // namespace

Form MapScaleGroup(SbDisplayStep& step, bool fitsHorizontally)
{
    return ScaleGroup(step, fitsHorizontally, nullptr);
}

Form MapScaleGroup(SbDisplayStep& step, const NumberBinding& userScale)
{
    return ScaleGroup(step, true, &userScale);
}

Form MapFileGroup(SbDisplayStep& step)
{
    const auto browse = [&step](Controls& controls) {
        const QString chosen =
            Prompt().ChooseFileToSave(&controls.Host(), {.Caption = "Select output file",
                                                         .Start = SurveyFolder(step),
                                                         .Filter = "Attribute files (*.baf)"});
        if (chosen.isEmpty())
            return;
        step.MapFileName = chosen;
        controls.SetText("FileNameMap", chosen);
    };
    return Group{"Map outputs",
                 Row{Text("FileNameMap", "Output map file name:", Initially(ShownMapFile(step)))
                         .LabelNamed("FileMapNameTxt")
                         .ReadOnly()
                         .Width(480)
                         .Tip("Output file name of the map. "),
                     Button("FileMapBrowse", "File Browse...").OnClick(browse)}};
}

Form HeaderCombo(const SbDisplayStep& step, Words name, Words label, int& key, Words tip)
{
    return Combo(name, label, key, Items(step.HeaderNames)).Tip(tip);
}

Form TitleAndLabel(SbDisplayStep& step)
{
    return Column{
        Group{"Map title", Text("MapTitle", "", step.Title).Tip("Insert map title.")},
        Group{"Attribute label",
              Text("AttributeLabel", "", step.AttributeLabel).Tip("Insert attribute name do be displayed.")}};
}

} // namespace Ui
