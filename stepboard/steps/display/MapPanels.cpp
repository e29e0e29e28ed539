/*
 * Builds the shared groups of the map and plot dialogs and the bindings that tie their fields to a
 * display step. A value goes from the step through a TextBinding to its field and back as text; an
 * unset range end shows as empty, and NumberOrEmpty adds the check that refuses unreadable text.
 * The SPS picker fills fields and leaves storing to their bindings, whereas the map file picker
 * writes to the step directly. Bindings and handlers hold references to the step, so the step must
 * outlive the form.
 */
#include "steps/display/MapPanels.h"

#include "base/NumberText.h"
#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/display/DisplayPanels.h"
#include "widgets/FileTypeSelector.h"
#include "widgets/SpsRangeDialog.h"

#include <QDir>
#include <QFileInfo>

namespace Ui {

namespace {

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
    // Tests the folder and not the file, since the map may not have been written yet: for
    // /survey/maps/a.baf it is /survey/maps that must exist.
    return QFileInfo(file).dir().exists() ? file : DisplayPanels::UnmountedNotice;
}

Form RangeField(const QString& name, const QString& label, const QString& labelName, const TextBinding& value,
                const QString& tip)
{
    return NumberOrEmpty(Text(name, label, value).LabelNamed(labelName).Tip(tip), name, label);
}

} // namespace

TextBinding RangeEnd(float& member, float unset)
{
    // Exact equality works here because the unset constant itself is what gets assigned. A member
    // of 12.34 is shown as 12.3, so storing the shown text gives 12.3.
    return {[&member, unset] { return member == unset ? QString() : QString::number(member, 'f', 1); },
            [&member, unset](const QString& text) {
                member = text.trimmed().isEmpty()
                             ? unset
                             : static_cast<float>(ReadNumberText(text, NumberKind::Single).Value);
            }};
}

TextBinding TypedRangeEnd(float& member, float unset)
{
    return {[&member, unset] { return member == unset ? QString() : QString::number(member, 'f', 1); },
            [&member](const QString& text) {
                // The writer does not look at `unset`: an end that is shown as empty and stored
                // again becomes 0, not the unset value.
                member = static_cast<float>(ReadNumberText(text, NumberKind::Single).Value);
            }};
}

Form NumberOrEmpty(const Form& field, const QString& name, const QString& label)
{
    // Blank text passes before ReadNumberText sees it, so that an empty range end stays allowed.
    // The name is captured by value because the check runs after this function has returned.
    const auto readable = [name](const Controls& controls) {
        const QString text = controls.TextOf(name);
        return text.trimmed().isEmpty() || !ReadNumberText(text, NumberKind::Single).Refused;
    };
    const QString shownName = label.isEmpty() ? name : label;
    return field.Require(readable, QString("\"%1\" must hold a number or be left empty.").arg(shownName));
}

Action PickSpsRange(SbDisplayStep& step, const QString& minimum, const QString& maximum)
{
    return [&step, minimum, maximum](Controls& controls) {
        const QStringList files =
            Prompt().ChooseFilesToOpen(&controls.Host(), {.Caption = "Select one or more SPS files to open",
                                                          .Start = SurveyFolder(step),
                                                          .Filter = "SPS files (*.*)"});
        // Cancelling here or in the type selector leaves both fields as they were.
        if (files.isEmpty())
            return;
        FileTypeSelector selector(&controls.Host());
        if (!selector.exec())
            return;
        SpsRangeDialog ranges(step.Console(), files, selector.FileType(), &controls.Host());
        // Connected before exec, which blocks until the dialog closes, so a pair picked while it
        // is open reaches the fields. The captured references stay good because `ranges` and its
        // connection end with this call.
        QObject::connect(&ranges, &SpsRangeDialog::minMaxPair,
                         [&controls, minimum, maximum](float least, float most) {
                             // The pair goes into the fields, and their bindings store it later.
                             // One decimal matches RangeEnd: 1234.56 is put in as 1234.6.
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
            // Acts only when the click switched the box on, so the user can also clear it and
            // leave both off.
            if (controls.IsOn(name))
                controls.SetValue(other, false);
        };
    };
    // With both boxes off the range fields are disabled. Either box opens them, since values
    // picked from files land in the same two fields as typed ones.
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

Form MapScaleGroup(SbDisplayStep& step, bool fitsHorizontally)
{
    return Group{"Map scale", DisplayPanels::ScaleType(step, fitsHorizontally ? 4 : 3)}.Named("groupBox_7");
}

Form MapScaleGroup(SbDisplayStep& step, const NumberBinding& userScale)
{
    // The scale's label names the axis that it scales; a choice made here words it as it always has.
    const auto axis = [](int type, const char* horizontal) {
        // Type 2 fits the vertical, which leaves the horizontal axis to the user's scale, and type
        // 3 the reverse. Types 0 and 1 leave neither axis, and the scale field is then disabled.
        return type == 2 ? horizontal : type == 3 ? "Vertical scale" : "Fixed scale";
    };
    const auto relabel = [axis](Controls& controls) {
        controls.SetText("FixedScaleTxt", axis(controls.Value<int>("ScaleType"), "Horizonal scale"));
    };
    return Group{"Map scale", DisplayPanels::ScaleType(step).Named("ScaleType").OnChange(relabel),
                 Spin("UserScale", axis(step.ItsScaleType, "Horizontal scale"), userScale)
                     .Range(0, 32000)
                     .Decimals(0)
                     .LabelNamed("FixedScaleTxt")
                     .EnabledBy(AnyOf({"ScaleToFitVertical", "ScaleToFitHorizontal"}))}
        .Named("groupBox_7");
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
    // The field shows its text without storing it. It may hold the notice of a missing folder,
    // which must not end up in MapFileName, so the name reaches the step through the browse
    // handler.
    return Group{"Map outputs",
                 Row{Text("FileNameMap", "Output map file name:", Initially(ShownMapFile(step)))
                         .LabelNamed("FileMapNameTxt")
                         .ReadOnly()
                         .Width(480)
                         .Tip("Output file name of the map. "),
                     Button("FileMapBrowse", "File Browse...").OnClick(browse)}};
}

Form TitleAndLabel(SbDisplayStep& step)
{
    return Column{
        Group{"Map title", Text("MapTitle", "", step.Title).Tip("Insert map title.")},
        Group{"Attribute label",
              Text("AttributeLabel", "", step.AttributeLabel).Tip("Insert attribute name do be displayed.")}};
}

} // namespace Ui
