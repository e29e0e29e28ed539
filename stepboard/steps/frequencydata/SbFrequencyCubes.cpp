/*
 * Splits decomposed data into one SEG-Y file for each frequency, or gathers such files from a
 * folder into records again. Whether InitializeJob receives an input record decides between the
 * two. When writing, trace i of each record goes to writer i, and the writers stay open until
 * FinalizeJob commits or abandons them. When reading, the files are opened, compared and sorted by
 * frequency, and record r is then made of trace r from each. A separate check of the folder serves
 * the dialog.
 */
#include "steps/frequencydata/SbFrequencyCubes.h"

#include "engine/ParameterTable.h"
#include "steps/kit/FilesInUse.h"
#include "steps/kit/WrittenOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using enum TraceHeaderKey;

namespace {

/// More cubes than any decomposition gives: a frequency step this fine is a mistake.
constexpr int MostCubes = 10000;

} // namespace

const StepInfo SbFrequencyCubes::Info{
    .Code = 1306,
    .Title = "Frequency Cubes",
    .Help = "SeismicDataSteps.html#FrequencyCubes",
    .Summary = "Writes decomposed data as a SEG-Y dataset for each frequency, or reads such a set back.",
    .MultiThread = false,
    .Dataset = true,
    .Links = RequiredLinks::None,
    .CodeVersion = 1,
    .ParameterVersion = 1,
};

// These keys are only the starting choice; when cubes are read, the keys of the lowest-frequency
// cube replace them.
SbFrequencyCubes::SbFrequencyCubes() : SbSeismicFile(Info)
{
    SetSortKeys({CmpLine, CmpLocation, None, None, RecordFlag::OnLastTrace});
}

void SbFrequencyCubes::Describe(ParameterTable& table)
{
    DescribeFile(table, "root name of the cubes; when reading, its folder holds them");
    DescribeFormat(table);
}

bool SbFrequencyCubes::CheckFiles() const { return FolderOfFileExists(); }

// Only the last dot of the file name starts the extension, and dots in the folder's name do not
// matter. A root of data/line.v2.sgy at 12.5 Hz gives "data/line.v2 - 12.5 Hz cube.segy".
QString SbFrequencyCubes::CubeName(float frequency) const
{
    const QFileInfo root(GetFileName());
    const QString name = root.fileName();
    const int dot = name.lastIndexOf('.');
    const QString base = root.path() + '/' + (dot < 0 ? name : name.left(dot));
    return base + " - " + QString::number(frequency, 'g', 6) + " Hz cube.segy";
}

// Sorting by name puts "10 Hz" before "5 Hz", so the order of this list is not the order of
// frequency; OpenCubes sorts again.
QStringList SbFrequencyCubes::FolderFiles() const
{
    const QDir folder = QFileInfo(GetFileName()).dir();
    QStringList files;
    for (const QFileInfo& entry :
         folder.entryInfoList({"*.sgy", "*.segy"}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << entry.absoluteFilePath();
    return files;
}

bool SbFrequencyCubes::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    // A format that cannot be loaded stops the job only if one was named.
    if (const FileResult loaded = LoadFormat(); !loaded && !FormatName.isEmpty())
        return Refuse(loaded.Reason);
    if (input) {
        SetOutputRule(OutputRule::PassInput);
        return StartCubes(*input);
    }
    return OpenCubes();
}

// Writing.

bool SbFrequencyCubes::StartCubes(SeismicRecord& input)
{
    m_writers.clear();
    const float first = InputData().FirstFrequency();
    const float last = InputData().LastFrequency();
    const float increment = InputData().FrequencyIncrement;
    // The loop below ends only if the frequency rises, so zero, negative and unordered increments
    // are refused first.
    if (!(increment > 0))
        return Refuse("the input's frequency increment is not above 0, so it gives no frequency cubes");
    // This is a warning and not a failure: the job goes on with no writers, and WriteCubes then
    // writes nothing.
    if (last < first) {
        WarnOnce("The last frequency of the input lies below its first: no frequency cube is written.\n");
        return true;
    }

    // Each file receives a single trace from every input record, whatever the number of traces in
    // the input's records.
    DatasetDescription shape = InputData();
    shape.TracesPerRecord = 1;
    const FilesInUse inUse(*this);
    // The last frequency is included: from 10 to 30 Hz by 10 there are three cubes, at 10, 20 and
    // 30 Hz.
    for (float frequency = first; frequency <= last; frequency += increment) {
        // The second test catches an increment too small to change a float of this size, such as
        // 1e-9 added to 30, with which the loop would never end.
        if (std::ssize(m_writers) == MostCubes || frequency + increment == frequency)
            return Refuse(
                QString("the frequency increment %1 gives more than %2 cubes").arg(increment).arg(MostCubes));
        const OutputFile file{.Path = CubeName(frequency), .Format = Format, .IndexKeys = IndexKeys};
        std::unique_ptr<DatasetWriter> writer = DatasetWriter::Create(Console(), file, shape, inUse);
        // The writers made so far stay in m_writers, where FinalizeJob abandons them if the job
        // does not end well.
        if (!writer)
            return Fail(QString("The frequency cube %1 cannot be created.").arg(Printable(file.Path)));
        m_writers.push_back(std::move(writer));
    }
    m_single = SeismicRecord(1, SamplesPerTrace(), SampleInterval());
    m_single.Dataset = input.Dataset;
    return true;
}

// Trace i goes to cube i. A record with fewer traces than cubes leaves the others without one.
bool SbFrequencyCubes::WriteCubes()
{
    // The smaller count bounds both indexes, so traces beyond the last cube are not written
    // either.
    const int count = std::min<int>(Input().TraceCount(), static_cast<int>(m_writers.size()));
    for (int cube = 0; cube < count; ++cube) {
        m_single[0] = Input()[cube];
        if (!m_writers[cube]->Write(m_single))
            return FailJob();
    }
    return true;
}

bool SbFrequencyCubes::ProcessRecord() { return NeedsInputRecord() ? WriteCubes() : ReadCubes(); }

// Settles every writer, then drops the open files of both modes. Nothing is committed unless the
// job ended well.
void SbFrequencyCubes::FinalizeJob()
{
    const bool keeps = JobEndsWell();
    bool failed = false;
    // After the first commit that fails, the remaining cubes are abandoned, while those committed
    // before it stay in place.
    for (std::unique_ptr<DatasetWriter>& writer : m_writers) {
        if (!keeps || failed)
            writer->Abandon();
        else if (ReportWrittenOutput(*this, *writer, WritesProducts()); !writer->Commit())
            failed = true;
        else
            OutputPutInPlace(writer->OutputPath());
    }
    // The failure is raised only after the loop, so that every writer has been committed or
    // abandoned by then.
    if (failed)
        FailJob();
    m_writers.clear();
    m_cubes.clear();
    SetOutputDataset(nullptr);
}

// Reading.

std::optional<SbFrequencyCubes::OpenCube> SbFrequencyCubes::OpenOneCube(const QString& path)
{
    // Reading needs an index, since the traces are reached through it by number.
    if (!SegyIndex::Exists(path)) {
        Fail(QString("The frequency cube %1 has no index.").arg(Printable(path)));
        return std::nullopt;
    }
    auto dataset = std::make_unique<SegyData>(Console(), path, IndexMode::FullRead);
    if (!dataset->IsValid()) {
        Fail(QString("The frequency cube %1 cannot be read through its index.").arg(Printable(path)));
        return std::nullopt;
    }
    // Every trace is a record, in the order of the file.
    if (!dataset->SetSortKeys({TraceNumber, None, None, None, RecordFlag::OnEachTrace}) ||
        dataset->NumberOfRecords() < 1) {
        Fail(QString("The frequency cube %1 holds no traces that can be read.").arg(Printable(path)));
        return std::nullopt;
    }
    SeismicRecord first;
    if (!dataset->ReadRecordAt(first, 1) || first.IsEmpty()) {
        Fail(QString("The first trace of the frequency cube %1 cannot be read.").arg(Printable(path)));
        return std::nullopt;
    }
    // The frequency comes from the Attribute header of the first trace and not from the file's
    // name, so a renamed cube still sorts correctly.
    const float frequency = first[0].HeaderValue(Attribute);
    return OpenCube{std::move(dataset), frequency};
}

// Opens every file in the folder or fails; a stray SEG-Y file there stops the job instead of being
// skipped.
bool SbFrequencyCubes::OpenCubes()
{
    CloseFile();
    m_cubes.clear();
    const QStringList files = FolderFiles();
    if (files.isEmpty())
        return Fail(QString("The folder %1 holds no frequency cubes.")
                        .arg(Printable(QFileInfo(GetFileName()).path())));
    for (const QString& path : files) {
        std::optional<OpenCube> cube = OpenOneCube(path);
        if (!cube)
            return false;
        if (!m_cubes.empty()) {
            // Each file is compared with the first one opened. Sample count, interval and trace
            // count must agree, because a record takes the trace of the same number from every
            // cube.
            const SegyData& shape = *m_cubes.front().Dataset;
            const SegyData& other = *cube->Dataset;
            if (other.SamplesPerTrace != shape.SamplesPerTrace ||
                other.SampleInterval != shape.SampleInterval || other.TotalTraces != shape.TotalTraces)
                return Fail(
                    QString("The file %1 is not a frequency cube of the set of %2: its samples per trace, "
                            "sample interval or trace count differ.")
                        .arg(Printable(path), Printable(m_cubes.front().Dataset->DataFileName())));
        }
        m_cubes.push_back(std::move(*cube));
    }
    // The sort must come before the front and back cubes are used below for the keys and the
    // frequency range. Cubes of equal frequency keep their order by name.
    std::ranges::stable_sort(m_cubes, {}, &OpenCube::Frequency);
    TakeKeysFrom(*m_cubes.front().Dataset);

    const SegyData& first = *m_cubes.front().Dataset;
    auto output = std::make_shared<SeismicData>(first.Description(), Console());
    // Three cubes of 5000 traces give 5000 records of 3 traces, 15000 traces in all.
    output->Records = first.TotalTraces;
    output->TracesPerRecord = static_cast<int>(m_cubes.size());
    output->TotalTraces = output->Records * output->TracesPerRecord;
    output->Dimension = 3;
    output->SetFrequencyRange(m_cubes.front().Frequency, m_cubes.back().Frequency);
    output->Order = SortOrder::CurrentKeys;
    SetOutputRule(OutputRule::Shaped);
    SetOutputDataset(std::move(output));
    return true;
}

// Record r holds trace r of every cube.
bool SbFrequencyCubes::ReadCubes()
{
    const int number = CurrentRecordNumber();
    Output().Resize(static_cast<int>(m_cubes.size()));
    for (int cube = 0; cube < std::ssize(m_cubes); ++cube) {
        // m_single is refilled on each pass, so its trace is copied to the output before the next
        // cube is read.
        if (!m_cubes[cube].Dataset->ReadRecordAt(m_single, number) || m_single.IsEmpty())
            return Fail(QString("Trace %1 of the frequency cube %2 cannot be read.")
                            .arg(number)
                            .arg(Printable(m_cubes[cube].Dataset->DataFileName())));
        Output()[cube] = m_single[0];
    }
    return true;
}

// The dialog's look at the folder.

std::optional<SbFrequencyCubes::CubeSet> SbFrequencyCubes::CheckInputFiles()
{
    const QStringList files = FolderFiles();
    if (files.isEmpty())
        return std::nullopt;
    // Counts the files found, including any that turn out to be unreadable below.
    CubeSet set{.Cubes = static_cast<int>(files.size())};
    // Start values outside any real frequency, so the first indexed file replaces both.
    float first = 1e9F;
    float last = -1e9F;
    Console()->Message("Checking SEGY input files....\n");
    // Lets the message appear before the loop, which may hold up the window while it opens the
    // files.
    QCoreApplication::processEvents();
    for (const QString& path : files) {
        const bool indexed = SegyIndex::Exists(path);
        auto dataset = indexed ? std::make_unique<SegyData>(Console(), path, IndexMode::FullRead)
                               : std::make_unique<SegyData>(Console(), path, OpenMode::Read, Format);
        if (!dataset->IsValid())
            continue;
        if (indexed) {
            // Only an indexed file gives frequencies. IndexKeys belongs to the step, so this check
            // changes it, and the last indexed file decides its value.
            ++set.IndexFiles;
            first = std::min(first, dataset->FirstFrequency());
            last = std::max(last, dataset->LastFrequency());
            set.FrequencyIncrement = dataset->FrequencyIncrement;
            IndexKeys = dataset->HeaderKeys;
        }
        // The trace count is the largest of all readable files, while the fields after it keep the
        // values of the last one.
        set.LargestTraceCount = std::max(set.LargestTraceCount, dataset->TotalTraces);
        set.SampleFormatCode = dataset->SampleFormatCode;
        set.SamplesPerTrace = dataset->SamplesPerTrace;
        set.SampleInterval = dataset->SampleInterval;
        set.StartTime = dataset->StartValue;
    }
    Console()->Message("Checking complete.");
    Console()->Message(QString("    %1 SEGY data files found.").arg(set.Cubes));
    Console()->Message(QString("    %1 SEGY index files found.\n").arg(set.IndexFiles));
    // Without any index the range stays at the defaults of CubeSet, so the start values of the
    // search never reach the dialog.
    if (set.IndexFiles > 0) {
        set.FirstFrequency = first;
        set.LastFrequency = last;
    }
    return set;
}
