/*
 * Turns the shot files that appear under an AutoSeis root into records while the job runs.
 * InitializeJob lists the folders of LINES, gives them to a RealTimeDevice, wraps that in an
 * AutoSeisData reader and passes the reader to the base's StartReading. ProcessRecord then leaves
 * the reading to the base and adds a console line. A call made before the reader is described only
 * waits for the first file. The dialog at the end edits the root folder and two options.
 */
#include "steps/fieldinput/SbAutoSeisRealTimeInput.h"

#include "project/KajProject.h"
#include "steps/kit/SeismicFolder.h"
#include "steps/kit/StepDialog.h"
#include "voklib/fieldformats/RecorderSegyData.h"

#include <QDir>
#include <QFileInfo>

#include <array>

const StepInfo SbAutoSeisRealTimeInput::Info{
    .Code = 1327,
    .Title = "AutoSeis Real Time Input",
    .Help = "SeismicDataSteps.html#AutoSeisRealTimeSeismicInput",
    .Summary =
        "Reads the shot files that an AutoSeis recorder writes into its tree, each as one record, while "
        "the job runs.",
    .Dataset = true,
    .Links = RequiredLinks::Output,
};

// Copies Info, so it has to stay below it: within one source file such objects are initialized in
// the order of their definitions. Only the code and the help link differ.
const StepInfo SbAutoSeisRealTimeInput::SecondInfo = [] {
    StepInfo info = Info;
    info.Code = 1329;
    info.Help = "SeismicDataSteps.html#AutoSeisRealTimeSeismicInput1329";
    return info;
}();

void SbAutoSeisRealTimeInput::Describe(ParameterTable& table)
{
    DescribeSeismicFolder(table, *this, InputRootDirectoryName, "InputRootDirectoryName",
                          "the AutoSeis root directory, which holds LINES");
    table.Add("StripAux", StripAux, "deliver data traces only");
    table.Add("ApplyFractionalShift", ApplyFractionalShift, "kept; no effect");
}

std::span<const TraceHeaderKey> SbAutoSeisRealTimeInput::DeclaredKeys() const
{
    using enum TraceHeaderKey;
    // Static, because the returned span still refers to the array after the call has ended.
    static constexpr std::array keys{
        SourceLine,   SourceLocation,   SourceEasting,   SourceNorthing,   SourceElevation,
        ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation,
        Cmp,          CmpLine,          CmpLocation,     Offset,           Azimuth};
    return keys;
}

// Asks for LINES alone; a LINES without folders passes here and is refused by InitializeJob.
bool SbAutoSeisRealTimeInput::CheckFiles() const
{
    return QFileInfo(InputRootDirectoryName + "/LINES").isDir();
}

QStringList SbAutoSeisRealTimeInput::LineDirectories() const
{
    // The names come sorted, and the list is empty when LINES is missing.
    const QDir lines(InputRootDirectoryName + "/LINES");
    QStringList directories;
    for (const QString& name : lines.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        directories << lines.filePath(name);
    return directories;
}

bool SbAutoSeisRealTimeInput::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!BeginsSegment(input))
        return false;
    const QString lines = InputRootDirectoryName + "/LINES";
    const QStringList directories = LineDirectories();
    if (directories.isEmpty())
        return Refuse(QString("%1 holds no line directory").arg(lines));
    auto device = std::make_unique<RealTimeDevice>(Console(), RecorderSegyLayouts::AutoSeis.Suffixes,
                                                   directories, RealTimeOptions{.Settle = Settle});
    auto reader = std::make_shared<AutoSeisData>(std::move(device), StripAux);
    // Asked before StartReading, so that an invalid reader does not become the output dataset.
    if (!reader->IsValid())
        return Fail(QString("Real time input. Seismic data at %1 not valid.\n").arg(Printable(lines)));
    if (!StartReading(reader))
        return false;
    using enum TraceHeaderKey;
    // Set after StartReading, which itself fills SortKeys with field file and channel.
    reader->SortKeys = {ReceiverLocation, SourceLine, SourceLocation, None, RecordFlag::OnPrimary};
    return true;
}

bool SbAutoSeisRealTimeInput::ProcessRecord()
{
    // Taken before the base call, because the wait in that call can change the answer.
    const bool priming = !Reader()->IsDescribed();
    if (!FieldInputStep::ProcessRecord())
        return false;
    // The waiting call is reported as record 0; afterwards a CurrentRecord of 3 is reported as 2.
    ReportRecord(priming ? 0 : Reader()->CurrentRecord() - 1);
    return true;
}

// ---- Dialog ------------------------------------------------------------------------------------------

class SbAutoSeisRealTimeInputDlg : public StepDialog
{
public:
    SbAutoSeisRealTimeInputDlg(SbAutoSeisRealTimeInput& step, const Ui::Form& form) : StepDialog(step, form)
    {
        setObjectName("SbAutoSeisRealTimeInputUi");
        setWindowTitle("AutoSeis Real Time Input");
        setFixedSize(708, 260);
    }
};

namespace Ui {

Form SbAutoSeisRealTimeInputUi(SbAutoSeisRealTimeInput& step)
{
    const QString seismic = step.Project() ? step.Project()->GetSeismicDirectory() : QString();
    return Column{
        Group{"Input AutoSeis root directory",
              Row{BrowseForFolder("Browse", "Input directory...", "InputRootDirectoryName",
                                  {.Caption = "Select AutoSeis root directory", .Start = seismic}),
                  Text("InputRootDirectoryName", "", step.InputRootDirectoryName).ReadOnly()}},
        Check("StripAux", "Remove auxiliary traces", step.StripAux),
        Check("ApplyFractionalShift", "Apply fractional time shift correction", step.ApplyFractionalShift)};
}

} // namespace Ui

void SbAutoSeisRealTimeInput::EditParameters()
{
    // Done before the form is built, since the form takes its text from this member.
    InputRootDirectoryName = WithSeismicFolder(*this, InputRootDirectoryName);
    SbAutoSeisRealTimeInputDlg(*this, Ui::SbAutoSeisRealTimeInputUi(*this)).exec();
}
