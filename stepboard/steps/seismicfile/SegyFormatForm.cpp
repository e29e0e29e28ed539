/*
 * Shows which SEGY format file a step uses and lets the user browse for, analyse or view one.
 * SegyFormatGroup lays out the field and buttons, and SegyFormatChoice works on them through the
 * controls. A chosen file goes through Take into the step's FormatName, and Show then checks,
 * paints and loads it.
 */
#include "steps/seismicfile/SegyFormatForm.h"

#include "project/KajProject.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "tools/segy/SegyAnalysis.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

const QColor Found(255, 255, 255);
const QColor Missing(255, 29, 29);
// The colour that the field has while it is disabled and its file is found.
const QColor FoundDisabled(236, 233, 216);

} // namespace

namespace Ui {

Form SegyFormatGroup(const SegyFormatTexts& texts, const Form& firstButton)
{
    // Without an Analyze text an empty form takes the button's place in the row.
    const Form analyze = texts.Analyze ? Form(Button("AnalyzeSegyFormat", texts.Analyze)) : Form();
    // SegyFormatChoice finds the field by the name FormatName, so a rename here must be made in
    // its methods too.
    return Group{texts.Title,
                 Row{Text("FormatName", texts.Label, Initially(QString())).LabelNamed("Title_2").Disabled(),
                     Button("FormatBrowse", texts.Browse)},
                 Row{Stretch(), firstButton, analyze, Button("CreateSegyFormat", texts.Create),
                     Button("ViewSegyFormat", texts.View), Stretch()}}
        .Named("groupBox_3");
}

} // namespace Ui

SegyFormatChoice::SegyFormatChoice(SbSeismicFile& step, Ui::Controls& controls, SegyFormatViewer::Use use,
                                   Standard standard)
    : m_step(step), m_controls(controls), m_use(use), m_standard(standard)
{
    auto& field = m_controls.Widget<QLineEdit>("FormatName");
    QFont bold = field.font();
    bold.setBold(true);
    field.setFont(bold);
}

void SegyFormatChoice::Show()
{
    // Loading is skipped only in the call that fills in the standard file's name, and only if the
    // choice was not made with Standard::Read. A later call finds the name set and loads the file.
    bool reads = true;
    if (m_step.FormatName.isEmpty()) {
        const QString folder = m_step.Project() ? m_step.Project()->GetSegyFormatDirectory() : QString();
        m_step.FormatName = folder + '/' + SegyFormatXml::StandardFileName;
        reads = m_standard == Standard::Read;
    }
    const QString path = m_step.GetAbsoluteFormatName();
    if (!QFileInfo(path).isFile()) {
        Paint(Missing);
        m_controls.SetText("FormatName", MissingText);
        // The step keeps the name of the missing file, but its format falls back to the defaults
        // and is marked invalid, so no values of an earlier file linger.
        m_step.Format.SetDefaults(true);
        m_step.Format.SetValid(false);
        return;
    }
    Paint(Found);
    m_controls.SetText("FormatName", path);
    if (!reads)
        return;
    if (const FileResult loaded = m_step.LoadFormat(); !loaded)
        m_step.Console()->Warning(loaded.Reason + "\nThe standard SEGY layout is used.", true);
}

void SegyFormatChoice::Take(const QString& file)
{
    m_step.FormatName = file;
    Show();
}

// False means that the user cancelled and the step is unchanged. True means only that a file was
// chosen: it may still have failed to load, which Show reports.
bool SegyFormatChoice::Browse()
{
    const QString file = Prompt().ChooseFileToOpen(
        &m_controls.Host(),
        {.Caption = "Select SEGY format file",
         .Start = m_step.Project() ? m_step.Project()->GetSegyFormatDirectory() : QString(),
         .Filter = "SEGY format files (*.xml)"});
    if (file.isEmpty())
        return false;
    Take(file);
    return true;
}

void SegyFormatChoice::Analyze(const QString& browseFolder, const QString& segyFile,
                               const std::function<void(const QString&)>& saved) const
{
    SegyAnalysis analysis(m_step.Console(), browseFolder, &m_controls.Host(), m_step.GetAbsoluteFormatName(),
                          segyFile);
    // The dialog is the connection's context, so the callback can run only while the dialog
    // exists. The step's format name is not changed here; that is left to the callback.
    QObject::connect(&analysis, &SegyAnalysis::formatInfo, &analysis, saved);
    analysis.exec();
}

std::optional<QString> SegyFormatChoice::RunViewer(SegyFormatViewer::Purpose purpose) const
{
    SegyFormatViewer viewer(purpose, m_use, m_step.GetAbsoluteFormatName(), &m_controls.Host());
    viewer.exec();
    // A name comes back only if the viewer saved a format. The step does not take it up by itself.
    return viewer.FormatSaved() ? std::optional(viewer.FormatFileName()) : std::nullopt;
}

void SegyFormatChoice::Paint(const QColor& base)
{
    auto& field = m_controls.Widget<QLineEdit>("FormatName");
    QPalette palette = field.palette();
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    // The field is only shown, never typed in, so a missing file shows in red also while it is disabled.
    palette.setColor(QPalette::Disabled, QPalette::Base, base == Found ? FoundDisabled : base);
    field.setPalette(palette);
}
