/*
 * Lets the user choose the tape drive, the base name of the archive and the wait options. The form
 * ties the plain options to members of the step, while drive and path appear in read-only fields
 * that the browse buttons fill. AfterStoring carries those two into the step, and EditParameters
 * then takes the drive's own name and sets the label.
 */
#include "base/Prompts.h"
#include "project/KajProject.h"
#include "steps/fieldinput/SbVTapeInput.h"
#include "steps/fieldinput/TapeDialogs.h"
#include "steps/kit/StepDialog.h"
#include "voklib/devices/ScsiPort.h"

#include <QDir>
#include <QFileInfo>

// The drive is the dialog's until Ok, like every other value.
class SbVTapeInputDlg : public StepDialog
{
public:
    explicit SbVTapeInputDlg(SbVTapeInput& step);

    void on_TapeBrowse_clicked();
    void on_TapeCtrl_clicked();
    void on_DirBrowse_clicked();

private:
    void AfterStoring() override;

    SbVTapeInput& m_step;
    // Not owned. Null while no drive is chosen; the step gets it only in AfterStoring.
    TapeDevice* m_selected = nullptr;
};

namespace Ui {

// InputName and PathName receive only a starting text here, which is why AfterStoring must fetch
// them by name.
Form SbVTapeInputUi(SbVTapeInput& step)
{
    using Dialog = SbVTapeInputDlg;
    return Column{
        Check("StripAux", "Remove auxiliary traces", step.StripAux),
        Group{"Input Source",
              Row{Button("TapeBrowse", "Virtual tape device...").OnClick(&Dialog::on_TapeBrowse_clicked),
                  Text("InputName", "", Initially(QString())).ReadOnly(),
                  Button("TapeCtrl", "ctrl").OnClick(&Dialog::on_TapeCtrl_clicked)}}
            .Named("InputGroup"),
        Group{"Wait Delay", Check("UseDelay", "Delay polling while waiting for new record", step.UseDelay),
              Row{Number("DelayTime", "Length of polling delay during wait", step.DelayTime)
                      .LabelNamed("DelayTimeTx1"),
                  Label("seconds").Named("DelayTimeTx2")}
                  .EnabledBy("UseDelay")}
            .Named("DelayGroup"),
        Group{"Archive Files", Row{Button("DirBrowse", "Browse...").OnClick(&Dialog::on_DirBrowse_clicked),
                                   Text("PathName", "", Initially(step.TargetDir)).ReadOnly()}}
            .Named("DirectoryGroup")};
}

} // namespace Ui

SbVTapeInputDlg::SbVTapeInputDlg(SbVTapeInput& step)
    : StepDialog(step, Ui::SbVTapeInputUi(step)), m_step(step)
{
    setObjectName("SbVTapeInputUi");
    setWindowTitle("Virtual Tape Seismic Input");
    resize(546, 370);
    // The placeholder name stands for no choice, and looking it up would only raise an error.
    if (step.DisplayName == SbVTapeInput::NoDrive)
        return;
    // When the drive is not found the name field stays empty, and Ok then stores the placeholder.
    m_selected = step.TapeDrives() ? step.TapeDrives()->GetDrive(step.DisplayName) : nullptr;
    if (m_selected)
        SetText("InputName", m_selected->DisplayName());
    else
        step.Console()->Error(QString("Tape drive %1 not available.").arg(step.DisplayName), true);
}

void SbVTapeInputDlg::on_TapeBrowse_clicked()
{
    if (!m_step.TapeDrives())
        return;
    VTapeSelectDlg select(*m_step.TapeDrives(), this, OpenMode::Read);
    select.exec();
    m_selected = select.SelectedDrive();
    if (m_selected && !m_selected->DisplayName().isEmpty())
        SetText("InputName", m_selected->DisplayName());
}

// The controller needs a drive: without one the button does nothing.
void SbVTapeInputDlg::on_TapeCtrl_clicked()
{
    if (m_selected)
        TapeMiniControl(this, m_step.Console(), *m_selected).exec();
}

void SbVTapeInputDlg::on_DirBrowse_clicked()
{
    // Without a project the choice starts in the working directory.
    const QString start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QDir::currentPath();
    const QString chosen = Prompt().ChooseFileToSave(
        this, {.Caption = "Select output base filename", .Start = start, .Filter = "SEG-D files (*.sgd)"});
    // An empty answer means that nothing was chosen, and the earlier path stays.
    if (!chosen.isEmpty())
        SetText("PathName", chosen);
}

void SbVTapeInputDlg::AfterStoring()
{
    const QString name = TextOf("InputName");
    m_step.DisplayName = name.isEmpty() ? QString(SbVTapeInput::NoDrive) : name;
    m_step.InputTape = m_selected;
    const QString path = TextOf("PathName");
    // An empty path stays empty, and OpenTape refuses it for lack of ".sgd".
    m_step.TargetDir = path.isEmpty() ? QString() : QFileInfo(path).filePath();
    // The number typed is lost when the delay is off. Switching it on later needs a new one, as
    // InitializeJob warns below 1.
    if (!m_step.UseDelay)
        m_step.DelayTime = 0;
}

void SbVTapeInput::EditParameters()
{
    if (!TapeDrives()) {
        Console()->Error("tape drive inaccessible. Please check scsi connections.", true);
        return;
    }
    // AfterStoring has already run when exec returns Accepted, so InputTape is the new choice.
    if (SbVTapeInputDlg(*this).exec() == QDialog::Accepted && InputTape)
        DisplayName = InputTape->DisplayName();
    SetLabel(DisplayName);
}
