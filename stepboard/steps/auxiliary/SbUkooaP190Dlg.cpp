/*
 * Lets the user pick a navigation file or a folder and loads it into the step's card while the
 * dialog is open. The two radio buttons set a pair of flags in the step, and those flags decide
 * which chooser Browse opens and how LoadCard reads the name. OK takes the name from the field and
 * drops the card again.
 */
#include "project/KajProject.h"
#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/kit/StepDialog.h"
#include "widgets/FixedView.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>

class SbUkooaP190Dlg;

namespace Ui {
namespace {

Form SbUkooaP190Ui(const SbUkooaP190& step);

} // namespace
} // namespace Ui

/// Chooses the file or the folder. The records are read, but neither the table nor the map shows them.
class SbUkooaP190Dlg : public StepDialog
{
public:
    explicit SbUkooaP190Dlg(SbUkooaP190& step);

    bool on_InputAFile_clicked();
    bool on_InputADirectory_clicked();
    // False when the chooser was cancelled; true says that a name was taken, not that its records
    // loaded.
    bool on_Browse_clicked();
    /// Before the dialog closes.
    void on_Ok_clicked();

private:
    bool BrowseForFile();
    bool BrowseForDirectory();
    void ShowMode(const char* title, const char* browse);

    SbUkooaP190& m_step;
};

namespace Ui {
namespace {

using Dialog = SbUkooaP190Dlg;

// The flags only give the radio buttons their starting state, hence the const step; the click
// handlers write the changes.
Form SbUkooaP190Ui(const SbUkooaP190& step)
{
    static constexpr QSize mapSize{771, 430};
    return Column{
        Group{"", Row{FlagRadio("InputAFile", "Input a single P190 file", Initially(step.InputAFile))
                          .OnClick(&Dialog::on_InputAFile_clicked),
                      FlagRadio("InputADirectory", "Input all P190 files from a directory",
                                Initially(step.InputADirectory))
                          .OnClick(&Dialog::on_InputADirectory_clicked)}}
            .Named("MethodGroup"),
        Group{"UKOOA P1\\90 input",
              Row{Text("FileName", "File name").LabelNamed("FileTitle").Width(551),
                  Button("Browse", "File Browse...").OnClick(&Dialog::on_Browse_clicked)}}
            .Named("BrowseGroupBox"),
        Tabs{Tab("Spreadsheet", Custom<QTableView>("TheTable")).Named("tab_2"),
             Tab("Map", Custom("MapView", "", [] { return new FixedView(mapSize, QFrame::StyledPanel); }))
                 .Named("tab_3")}
            .Named("tabWidget"),
        Buttons{Button("Ok", "OK").OnClick(&Dialog::on_Ok_clicked), Button("Help", "Help"),
                Button("Cancel", "Cancel")}};
}

} // namespace
} // namespace Ui

SbUkooaP190Dlg::SbUkooaP190Dlg(SbUkooaP190& step) : StepDialog(step, Ui::SbUkooaP190Ui(step)), m_step(step)
{
    setObjectName("SbUkooaP190Ui");
    setWindowTitle("UKOOA P1\\90 File");
    QFont font = this->font();
    font.setFamily("Helvetica");
    setFont(font);
    SetValue("tabWidget", 1);
    // Room for the texts of both modes.
    constexpr int margin = 16;
    // Measured after setFont, because the metrics follow the dialog's font. The directory texts
    // are used because they are the longer ones.
    Widget("FileTitle").setMinimumWidth(fontMetrics().horizontalAdvance("Directory name") + margin);
    Widget("Browse").setMinimumWidth(fontMetrics().horizontalAdvance("Directory Browse ...") + margin);

    SetText("FileName", m_step.GetFileName());
    if (!m_step.GetFileName().isEmpty())
        m_step.LoadCard();
    if (m_step.InputADirectory)
        ShowMode("Directory name", "Directory Browse ...");
    // Tested second so that the file texts stand when both flags are set, in line with LoadCard,
    // where InputAFile wins.
    if (m_step.InputAFile)
        ShowMode("File name", "File Browse ...");
}

// The text is set as a property because the title and the button share no class with a setText of
// its own. The minimum width only grows, so switching modes does not make the row shrink.
void SbUkooaP190Dlg::ShowMode(const char* title, const char* browse)
{
    for (auto [widget, text] :
         {std::pair<QWidget*, const char*>(&Widget("FileTitle"), title), {&Widget("Browse"), browse}}) {
        widget->setProperty("text", text);
        widget->setMinimumWidth(std::max(widget->minimumWidth(), widget->sizeHint().width()));
    }
}

bool SbUkooaP190Dlg::on_InputAFile_clicked()
{
    // Both flags change together and at once, so that exactly one is set and the next Browse
    // already follows the new mode.
    m_step.InputAFile = true;
    m_step.InputADirectory = false;
    ShowMode("File name", "File Browse ...");
    return true;
}

bool SbUkooaP190Dlg::on_InputADirectory_clicked()
{
    m_step.InputADirectory = true;
    m_step.InputAFile = false;
    ShowMode("Directory name", "Directory Browse ...");
    return true;
}

bool SbUkooaP190Dlg::on_Browse_clicked()
{
    // With neither flag set a folder is asked for, as LoadCard would read one.
    return m_step.InputAFile ? BrowseForFile() : BrowseForDirectory();
}

bool SbUkooaP190Dlg::BrowseForFile()
{
    const KajProject* project = m_step.Project();
    const QString chosen =
        Prompt().ChooseFileToSave(this, {.Caption = "Select UKOOA P1 90 record",
                                         .Start = project ? project->GetSurveyDirectory() : QString(),
                                         .Filter = "SPS files (*.ukooa *.p190 *.p1)"});
    if (chosen.isEmpty())
        return false;
    m_step.FileName = chosen;
    SetText("FileName", m_step.GetFileName());
    // The chooser is one for saving, so it can return a name that does not exist yet. Such a name
    // is kept but nothing is loaded.
    if (QFileInfo::exists(m_step.GetFileName()))
        m_step.LoadCard();
    return true;
}

bool SbUkooaP190Dlg::BrowseForDirectory()
{
    const KajProject* project = m_step.Project();
    const QString chosen =
        Prompt().ChooseFolder(this, {.Caption = "Select input directory",
                                     .Start = project ? project->GetSeismicDirectory() : QString()});
    if (chosen.isEmpty())
        return false;
    m_step.FileName = chosen;
    SetText("FileName", m_step.GetFileName());
    // No test is needed here: LoadCard warns by itself if the folder yields no files.
    m_step.LoadCard();
    return true;
}

void SbUkooaP190Dlg::on_Ok_clicked()
{
    // The field can be typed in, so its text replaces the name that Browse stored.
    m_step.FileName = TextOf("FileName");
    // The records served the dialog only; later use has to load them again.
    m_step.DropCard();
}

void SbUkooaP190::EditParameters()
{
    SbUkooaP190Dlg(*this).exec();
    // Runs after Cancel too, since the label is made from whatever name the step then holds.
    LabelAfterFile();
}
