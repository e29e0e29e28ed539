/*
 * Builds the settings window of the real-time input step and carries its choices back into the
 * step. Inputs bound to step fields are stored by the dialog kit, while the source, a mode and a
 * name, sits in unbound widgets and is written by AfterStoring. The format decides which source
 * buttons can be used, so a change of format runs EnableSources, then moves the choice and
 * relabels the Browse button. The constructor remembers the source as first shown, and
 * AfterStoring compares against it to tell an edited source from an untouched one.
 */
#include "project/KajProject.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/kit/SeismicFolder.h"
#include "steps/kit/StepDialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <utility>

// The source and the format are the dialog's until Ok, like every other value.
class SbRealTimeInputDlg : public StepDialog
{
public:
    explicit SbRealTimeInputDlg(SbRealTimeInput& step);

    bool on_Browse_clicked();
    void on_Source_toggled();
    void on_Format_currentIndexChanged();
    void on_CheckTimeSync_clicked();

private:
    void AfterStoring() override;
    int ChosenMode() const;
    bool AnySourceChosen() const;
    void EnableSources(int format);

    SbRealTimeInput& m_step;
    std::pair<int, QString> m_sourceShown; ///< The mode and the name that the dialog opened with.
};

namespace Ui {

// The three source buttons and InputName get only a starting state through Initially, with no step
// field behind them; the other inputs are bound to the step. A step whose InputMode is outside 0
// to 2 therefore opens with no source button on.
Form SbRealTimeInputUi(SbRealTimeInput& step)
{
    using Dialog = SbRealTimeInputDlg;
    using enum SbRealTimeInput::Mode;
    // Each format entry pairs its text with the number kept in DataFormat, and the rows are not in
    // number order: the first row, Standard SEGD, is 4. The comparisons and the switch on the
    // format below use that number, not the row.
    return Column{
        Check("StripAux", "Remove auxiliary traces", step.StripAux),
        Group{"Input source",
              FlagRadio("StartAtDirectory", "Specify input directory",
                        Initially(step.InputMode == WatchedDirectory))
                  .OnClick(&Dialog::on_Source_toggled),
              FlagRadio("StartAtFile", "Specify starting input file", Initially(step.InputMode == StartFile))
                  .OnClick(&Dialog::on_Source_toggled),
              Row{Button("Browse", "Input directory...").OnClick(&Dialog::on_Browse_clicked),
                  Text("InputName", "", Initially(QString()))},
              FlagRadio("StartAtTape", "Specify input virtual tape device",
                        Initially(step.InputMode == TapeUnit))
                  .OnClick(&Dialog::on_Source_toggled)}
            .Named("InputGroup"),
        Combo("Format", "Data format   ", step.DataFormat,
              Items{{"Standard SEGD", 4},
                    {"Sercel SEGD", 1},
                    {"Hydroscience SEGD", 2},
                    {"Standard SEGY", 3},
                    {"Aram SEGY", 0},
                    {"Standard SEG2", 5},
                    {"Geometrics SEGD", 6},
                    {"DAQ III SEGY", 7},
                    {"AutoSeis SEGY", 8},
                    {"Hydroscience S1", 9},
                    {"GeoRes SEGD", 10}})
            .LabelNamed("FormatTx")
            .OnChange(&Dialog::on_Format_currentIndexChanged),
        Group{"Timing delay",
              Button("CheckTimeSync", "Check time sync...").OnClick(&Dialog::on_CheckTimeSync_clicked),
              Check("UseDelay", "Delay processing of new records during real-time input", step.UseDelay),
              Row{Number("DelayTime", "Length of time delay for each new file", step.DelayTime)
                      .LabelNamed("DelayTimeTx1"),
                  Label("seconds   (1 - 1000)")}
                  .EnabledBy("UseDelay"),
              Check("Autocheck", "Autocheck timing between NAS and computer", step.Autocheck)
                  .Tip("Open a file on the NAS and check time difference between system and computer.")
                  .EnabledBy("UseDelay")}
            .Named("InputGroup_2"),
        Check("DoShotSumming", "Sum common shots on input", step.DoShotSumming),
        Check("OverrideTraceLength", "Override - set maximum trace length in milliseconds",
              step.OverrideTraceLength)
            .Disabled(),
        Number("MaxTraceLength", "", step.MaxTraceLength).EnabledBy("OverrideTraceLength"),
        Group{"File ordering", FlagRadio("OrderByTime", "Order files by timestamp", step.OrderByTime),
              FlagRadio("OrderByFileName", "Order files by name", step.OrderByFileName)}
            .Named("FileOrderingGroup")};
}

} // namespace Ui

SbRealTimeInputDlg::SbRealTimeInputDlg(SbRealTimeInput& step)
    : StepDialog(step, Ui::SbRealTimeInputUi(step)), m_step(step)
{
    setObjectName("SbRealTimeInputUi");
    setWindowTitle("Real Time Seismic Input");
    setFixedSize(710, 500);
    // The captions are indexed by Mode, so their order must follow TapeUnit 0, StartFile 1,
    // WatchedDirectory 2. The same table stands in on_Source_toggled and
    // on_Format_currentIndexChanged and has to change with this one.
    const char* browse[] = {"Input vtape unit...", "First input file...", "Input directory..."};
    // Keeps the index inside the table for a stored mode out of range: 7 becomes 2 and gets the
    // directory caption.
    const int mode = std::clamp(step.InputMode, 0, 2);
    Widget<QPushButton>("Browse").setText(browse[mode]);
    SetText("InputName", mode == SbRealTimeInput::WatchedDirectory ? WithSeismicFolder(step, step.Directory)
                         : mode == SbRealTimeInput::StartFile      ? step.GetFileName()
                                                                   : step.FileName);
    // The source that the step has stays chosen, also one that its format does not offer: only a change of
    // the format moves the choice.
    EnableSources(Value<int>("Format"));
    // Taken last, once the buttons and the name hold what the user will see. With no button on,
    // ChosenMode gives TapeUnit here, which is why AfterStoring asks AnySourceChosen as well.
    m_sourceShown = {ChosenMode(), TextOf("InputName")};
}

bool SbRealTimeInputDlg::AnySourceChosen() const
{
    return IsOn("StartAtFile") || IsOn("StartAtDirectory") || IsOn("StartAtTape");
}

// Changes only what can be clicked and leaves the checked button alone, so the constructor can
// call it without altering the source. A caller that needs a choice the format offers must move it
// afterwards.
void SbRealTimeInputDlg::EnableSources(int format)
{
    const bool standard = format == 4 || format == 3; // the standard formats come only from tape
    Widget<QRadioButton>("StartAtFile").setEnabled(!standard);
    Widget<QRadioButton>("StartAtDirectory").setEnabled(!standard);
    Widget<QRadioButton>("StartAtTape").setEnabled(standard);
    Widget<QCheckBox>("StripAux").setEnabled(format != 5);
}

// Falls back to TapeUnit when no button is on; AnySourceChosen tells that case from a tape that
// was chosen. The result also indexes the caption tables, so it must stay within 0 to 2.
int SbRealTimeInputDlg::ChosenMode() const
{
    return IsOn("StartAtFile")        ? SbRealTimeInput::StartFile
           : IsOn("StartAtDirectory") ? SbRealTimeInput::WatchedDirectory
                                      : SbRealTimeInput::TapeUnit;
}

void SbRealTimeInputDlg::on_Source_toggled()
{
    // A name fits one kind of source only: a folder cannot serve as a starting file, so the old
    // text does not carry over.
    SetText("InputName", QString());
    const char* browse[] = {"Input vtape unit...", "First input file...", "Input directory..."};
    Widget<QPushButton>("Browse").setText(browse[ChosenMode()]);
}

// Formats 3 and 4 force the tape button. The others turn a tape choice into a watched directory; a
// starting file stays chosen but loses a name that ends like another format's files.
void SbRealTimeInputDlg::on_Format_currentIndexChanged()
{
    const int format = Value<int>("Format");
    auto& file = Widget<QRadioButton>("StartAtFile");
    auto& directory = Widget<QRadioButton>("StartAtDirectory");
    auto& tape = Widget<QRadioButton>("StartAtTape");
    EnableSources(format);
    if (format == 4 || format == 3) {
        tape.setChecked(true);
    } else {
        if (file.isChecked()) {
            const QString name = TextOf("InputName");
            const QString ending = QFileInfo(name).suffix();
            // This is the union of the endings in the switch below, and a new ending belongs in
            // both. For shot12.sgy, a change to format 5 clears the name, since sgy is known but
            // not one of sg2, seg2 and dat; a change to format 8 keeps it. The name shot12.raw
            // stays under each format, because its ending is not known here.
            const QStringList known{"sgy", "segy", "sg2", "seg2", "dat", "sgd", "segd", "s1"};
            QStringList own;
            switch (format) {
            case 1:
            case 2:
            case 6:
            case 10: own = QStringList{"sgd", "segd"}; break;
            case 0:
            case 7:
            case 8: own = QStringList{"sgy", "segy"}; break;
            case 5: own = QStringList{"sg2", "seg2", "dat"}; break;
            case 9: own = QStringList{"s1"}; break;
            default: break;
            }
            if (known.contains(ending) && !own.contains(ending))
                SetText("InputName", QString());
        }
        // EnableSources has just disabled the tape button, so leaving it checked would keep a
        // source that this format does not offer.
        if (tape.isChecked())
            directory.setChecked(true);
    }
    // Set after the buttons may have moved, so that the caption matches the final choice.
    const char* browse[] = {"Input vtape unit...", "First input file...", "Input directory..."};
    Widget<QPushButton>("Browse").setText(browse[ChosenMode()]);
}

// Puts the picked path into InputName only; the step is not touched before AfterStoring. The tape
// case, or a prompt that gives no path, leaves the old name in place.
bool SbRealTimeInputDlg::on_Browse_clicked()
{
    const QString seismic = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString();
    const int format = Value<int>("Format");
    QString chosen;
    switch (ChosenMode()) {
    case SbRealTimeInput::WatchedDirectory:
        chosen = Prompt().ChooseFolder(this, {.Caption = "Select input directory", .Start = seismic});
        break;
    case SbRealTimeInput::StartFile: {
        const char* filter = format == 5 ? "SEG-2 file (*.dat *.sg2 *.seg2)"
                             : format == 3 || format == 0 || format == 7 || format == 8
                                 ? "SEG-Y file (*.sgy *.segy)"
                                 : "SEG-D file (*.sgd *.segd)";
        chosen = Prompt().ChooseFileToOpen(
            this, {.Caption = "Select starting input file", .Start = seismic, .Filter = filter});
        break;
    }
    default: Prompt().Information(this, "Tape I/O", "Tape input is not currently supported."); break;
    }
    if (!chosen.isEmpty())
        SetText("InputName", chosen);
    return true;
}

// Compares the clock of the storage with that of the computer by creating a small file in the
// chosen folder and reading back the time it was given. The name and the delay are those now in
// the dialog, stored or not.
void SbRealTimeInputDlg::on_CheckTimeSync_clicked()
{
    const QString name = TextOf("InputName");
    const int mode = ChosenMode();
    if (mode == SbRealTimeInput::TapeUnit)
        return;
    const QString folder = mode == SbRealTimeInput::StartFile ? QFileInfo(name).absolutePath() : name;
    const QDateTime now = QDateTime::currentDateTime();
    // The seconds since 1970 in the name give checks made at different seconds different files.
    QFile file(QDir(folder).filePath(QString("KAJTiming%1ss.test").arg(now.toSecsSinceEpoch())));
    // The folder is tested before the open, because a QDir made from an empty string means the
    // current directory, and the file would be created there.
    if (folder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Prompt().Information(this, "File open Failure", "Check the directory path, unable to open a file");
        return;
    }
    file.write("Time stamp at file creation :\t" + now.toString("ddd MMMM d yy hh:mm:ss").toLatin1() + "\n");
    file.flush();
    // Closed first, so that no write of this method is still pending when the file's times are
    // read.
    file.close();
    const QFileInfo info(file.fileName());
    // Not every file system keeps a creation time; the last modification, made moments later, then
    // takes its place.
    const QDateTime stored = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    // The absolute value treats a clock that runs ahead like one that runs behind. The time spent
    // on writing also enters into the result.
    const qint64 difference = std::abs(stored.secsTo(QDateTime::currentDateTime()));
    const QString delay = TextOf("DelayTime");
    // With a delay of 10, a difference of 10 still passes and 11 fails. Text that is not a whole
    // number counts as 0.
    if (difference > delay.toInt())
        Prompt().Information(
            this, "Failure",
            QString("***Time difference between storage device and computer is %1 seconds").arg(difference) +
                " which is larger than the delay time " + delay);
    else
        Prompt().Information(
            this, "Success",
            "Times between the storage device and the computer is smaller than the delay time.");
    QFile::remove(file.fileName());
}

void SbRealTimeInputDlg::AfterStoring()
{
    // A source left as it was shown keeps the step's mode, directory and file, also a mode that no button
    // shows.
    const QString name = TextOf("InputName");
    if (!AnySourceChosen() || std::pair(ChosenMode(), name) == m_sourceShown)
        return;
    m_step.InputMode = ChosenMode();
    // Directory and FileName are set together, so nothing of the former mode remains. For the
    // starting file /data/a/0001.sgd, Directory becomes /data/a and FileName keeps the full path.
    switch (m_step.InputMode) {
    case SbRealTimeInput::TapeUnit:
        m_step.Directory.clear();
        m_step.FileName = name;
        break;
    case SbRealTimeInput::StartFile:
        m_step.Directory = QFileInfo(name).absolutePath();
        m_step.FileName = name;
        break;
    default:
        m_step.Directory = name;
        m_step.FileName.clear();
        break;
    }
}

// The dialog writes to the step itself, so the result of exec is not needed; the label is rebuilt
// after either way of closing.
void SbRealTimeInput::EditParameters()
{
    SbRealTimeInputDlg(*this).exec();
    UpdateLabel();
}
