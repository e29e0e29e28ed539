/*
 * Lets the user pick the folder, the prefix and the header value that names the files. One table
 * ties each naming button to its flag in the step, and both the form and the click handler walk
 * that table. Browse and the naming buttons write to the step at once, while a folder typed into
 * the field reaches it in AfterStoring. EditParameters runs the dialog.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/seismicfile/SbSegyFieldFilesExport.h"
#include "steps/seismicfile/SegyFormatForm.h"

#include <QDir>
#include <QRadioButton>

namespace {

// Shown in the folder field in place of a path. AfterStoring compares the field with this same
// constant, so both uses must keep the same text.
constexpr const char* MissingFolderText = "Selected directory not found!";

/// The naming buttons, in the order in which the step's flags decide.
struct NamingButton
{
    const char* Name;
    const char* Text;
    // A pointer to member, applied as step.*Flag, so that the loops can read and set the flags
    // without a case for each button.
    bool SbSegyFieldFilesExport::*Flag;
};

// The click handlers keep references to these rows and on_Naming_clicked compares their addresses,
// so the rows must stay in static storage and must not be copied.
constexpr NamingButton NamingButtons[] = {
    {"NameUsingReceiver", "Create file name using receiver identifier of first trace in gather",
     &SbSegyFieldFilesExport::UseReceiversForName},
    {"NameUsingFieldFile", "Create file name using field file number of first trace in gather",
     &SbSegyFieldFilesExport::UseFieldFilesForName},
    {"NameUsingFrequency", "Create file name using frequency of first trace in gather",
     &SbSegyFieldFilesExport::UseFrequencyForName},
    {"NameUsingTime", "Create file name using data timestamp", &SbSegyFieldFilesExport::UseTimeForName},
};

constexpr SegyFormatTexts FormatTexts{.Title = "SEGY Format",
                                      .Label = "Format Name",
                                      .Browse = "Browse...",
                                      .Create = "Create New SEGY Format",
                                      .View = "View Existing SEGY Format"};

} // namespace

class SbSegyFieldFilesExportDlg : public StepDialog
{
public:
    explicit SbSegyFieldFilesExportDlg(SbSegyFieldFilesExport& step);

    void on_Browse_clicked();
    void on_Naming_clicked(const NamingButton& chosen);
    void on_FormatBrowse_clicked() { m_format.Browse(); }
    void on_CreateSegyFormat_clicked() { m_format.Create(); }
    void on_ViewSegyFormat_clicked() { m_format.View(); }

private:
    void AfterStoring() override;

    SbSegyFieldFilesExport& m_step;
    SegyFormatChoice m_format;
};

namespace Ui {

Form SbSegyFieldFilesExportUi(SbSegyFieldFilesExport& step)
{
    std::vector<Form> naming;
    // The loop variable has to be a reference: the handler captures it and runs long after the
    // loop, when a copy of the row would be gone.
    for (const NamingButton& button : NamingButtons) {
        const Form radio = FlagRadio(button.Name, button.Text, Initially(step.*button.Flag))
                               .OnClick([&button](Controls& dialog) {
                                   dynamic_cast<SbSegyFieldFilesExportDlg&>(dialog).on_Naming_clicked(button);
                               });
        // Traces carry no time stamp.
        naming.push_back(button.Flag == &SbSegyFieldFilesExport::UseTimeForName ? radio.Disabled() : radio);
    }
    using Dialog = SbSegyFieldFilesExportDlg;
    const Form format = SegyFormatGroup(FormatTexts);
    return Column{
        Row{Text("DirectoryName", "Directory ", Initially(QString())).LabelNamed("DirectoryText"),
            Button("Browse", "Browse...").OnClick(&Dialog::on_Browse_clicked)},
        Group{"File Naming", Form(naming),
              Row{Text("FilePrefix", "File  name prefix", step.FilePrefix).LabelNamed("DirectoryText_2"),
                  Stretch()}}
            .Named("groupBox_2"),
        format.Disabled(), Buttons{Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")}};
}

} // namespace Ui

// The base class is constructed first and receives the form, so the dialog exists as a StepDialog
// by the time m_format is given a reference to it. The step is held by reference and must outlive
// the dialog.
SbSegyFieldFilesExportDlg::SbSegyFieldFilesExportDlg(SbSegyFieldFilesExport& step)
    : StepDialog(step, Ui::SbSegyFieldFilesExportUi(step)), m_step(step),
      m_format(step, *this, SegyFormatViewer::Use::Write, SegyFormatChoice::Standard::ShownOnly)
{
    setObjectName("SbSegyFieldFilesExportUi");
    setStatusTip("SEGY Field Files");
    // These buttons come from the shared format group, so they are found by name and connected
    // here. The first entry spells out std::pair to give the list its element type.
    for (const auto& [name, slot] :
         {std::pair{"FormatBrowse", &SbSegyFieldFilesExportDlg::on_FormatBrowse_clicked},
          {"CreateSegyFormat", &SbSegyFieldFilesExportDlg::on_CreateSegyFormat_clicked},
          {"ViewSegyFormat", &SbSegyFieldFilesExportDlg::on_ViewSegyFormat_clicked}})
        connect(&Widget<QPushButton>(name), &QPushButton::clicked, this, slot);

    const QString& folder = m_step.FolderName;
    // An empty folder stays empty in the field; only a folder that is named but does not exist is
    // replaced by the message.
    SetText("DirectoryName", folder.isEmpty() || QDir(folder).exists() ? folder : MissingFolderText);
    m_format.Show();
}

void SbSegyFieldFilesExportDlg::on_Browse_clicked()
{
    const QString folder = Prompt().ChooseFolder(
        this, {.Caption = "Select input directory",
               .Start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString()});
    if (folder.isEmpty())
        return;
    m_step.FolderName = folder;
    SetText("DirectoryName", folder);
}

// The step follows the buttons at once, so that Cancel keeps the choice.
void SbSegyFieldFilesExportDlg::on_Naming_clicked(const NamingButton& chosen)
{
    // Visiting all rows leaves exactly one flag set. Clicking the field file button must also
    // clear UseReceiversForName, which is true by default and is tested first when the file is
    // named.
    for (const NamingButton& button : NamingButtons) {
        m_step.*button.Flag = &button == &chosen;
        Widget<QRadioButton>(button.Name).setChecked(m_step.*button.Flag);
    }
}

// An emptied field is stored as an empty folder, which OpenOutput refuses later.
void SbSegyFieldFilesExportDlg::AfterStoring()
{
    // The text that stands for a missing folder names none.
    if (const QString folder = TextOf("DirectoryName"); folder != MissingFolderText)
        m_step.FolderName = folder;
    // The naming flags are the step's as soon as a button is clicked; left alone, they stay as the flow
    // gave them.
}

void SbSegyFieldFilesExport::EditParameters()
{
    // Resolved first, so that the dialog tests and shows the folder in the form in which PathStart
    // uses it.
    FolderName = WithSeismicFolder(FolderName);
    SbSegyFieldFilesExportDlg(*this).exec();
}
