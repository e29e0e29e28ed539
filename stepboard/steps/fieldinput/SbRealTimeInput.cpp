/*
 * Reads shot files as a recording system writes them, in one of nine formats, and can average the
 * records of a repeated shot. DataFormat governs which files Suffixes has watched, which reader
 * MakeReader puts on them and what Announce prints. InitializeJob builds the device, then the
 * reader around it, then calls the base's StartReading. ProcessRecord reads through the base and
 * passes the record to SumShot, whose running mean lives in m_accumulator, with m_summed and the
 * m_shot members saying what it belongs to. InitializeJob resets that state, and FinalizeJob frees
 * the samples.
 */
#include "steps/fieldinput/SbRealTimeInput.h"

#include "project/KajProject.h"
#include "steps/kit/SeismicFolder.h"
#include "voklib/fieldformats/RecorderSegyData.h"
#include "voklib/fieldformats/Seg2Data.h"
#include "voklib/fieldformats/SegdFormats.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <new>

const StepInfo SbRealTimeInput::Info{
    .Code = 1312,
    .Title = "Real Time Seismic Input",
    .Help = "SeismicDataSteps.html#RealTimeSeismicInput",
    .Summary = "Reads the shot files that a recording system writes into a directory, each as one record, "
               "while the job runs.",
    .Dataset = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>A SEG-Y shot file that holds fewer data traces than its binary header declares, or that "
        "ends inside a trace, as a recorder stopped while it wrote it leaves it, is named on the console "
        "with the traces that it holds whole, the count that it declares and the bytes of the trace "
        "that it ends in; its whole traces make the record, and the cut trace is neither read nor "
        "written. A file that holds no whole trace fails the job, naming it. A SEG-D file cut short "
        "fails the job, naming what it holds and what its headers declare.</p>"
        "<p>Written to a dataset, each record whose field file number the dataset holds already, from "
        "an earlier job or from earlier in this one, is warned of by its number, and is written as it "
        "came. The dataset's index keeps the records by their sort keys, so that a read by field file "
        "gives a field file that came twice as one record of all its traces; the job's end names the records that the dataset holds so read, those that the job "
        "appended, and how many of the job's records repeat a field file.</p>",
};

namespace {

/// DataFormat to the SEG-D readers' list.
int SegdIndex(int dataFormat)
{
    // A format without an entry gives -1; both callers pass it to FindSegdFormat and allow for a
    // null format.
    switch (dataFormat) {
    case 1: return 0;  // Sercel
    case 2: return 4;  // Hydroscience SEGD
    case 6: return 2;  // Geometrics
    case 9: return 1;  // Hydroscience S1
    case 10: return 5; // GeoRes
    default: return -1;
    }
}

} // namespace

void SbRealTimeInput::Describe(ParameterTable& table)
{
    DescribeSeismicFolder(table, *this, Directory, "Directory", "the watched directory (InputMode 2)");
    table.AddPath("FileName", FileName, ProjectFolder::Seismic, "the starting file (InputMode 1)");
    table.Add("InputMode", InputMode, "0 virtual tape unit, which is not read, 1 starting file, 2 directory")
        .OneOf({TapeUnit, StartFile, WatchedDirectory});
    table.Add("StripAux", StripAux, "deliver data traces only");
    table
        .Add("DataFormat", DataFormat,
             "0 ARAM SEG-Y, 1 Sercel SEG-D, 2 Hydroscience SEG-D, 5 SEG-2, 6 Geometrics SEG-D, 7 DAQ III "
             "SEG-Y, 8 AutoSeis SEG-Y, 9 Hydroscience S1, 10 GeoRes SEG-D")
        .OneOf({0, 1, 2, 5, 6, 7, 8, 9, 10});
    table.Add("Autocheck", Autocheck, "allow for the clock difference of the storage in the delay");
    table.Add("UseDelay", UseDelay, "hold new files back for DelayTime");
    table.Add("DelayTime", DelayTime, "delay, s");
    table.Add("DoShotSumming", DoShotSumming, "replace the records of a repeated shot by their running mean");
    table.Add("OverrideTraceLength", OverrideTraceLength, "kept; no effect");
    table.Add("MaxTraceLength", MaxTraceLength, "kept; no effect");
    table.Add("OrderByTime", OrderByTime, "take files by modification time");
    table.Add("OrderByFileName", OrderByFileName, "take files by name");
    // The label depends on InputMode, FileName and Directory together, so it waits until the whole
    // table is read.
    table.AfterReading([this] { UpdateLabel(); });
}

std::span<const TraceHeaderKey> SbRealTimeInput::DeclaredKeys() const
{
    using enum TraceHeaderKey;
    static constexpr std::array keys{
        SourceLine,   TraceType,        SourceLocation,  SourceEasting,    SourceNorthing,    SourceElevation,
        ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation, Cmp,
        CmpLine,      CmpLocation,      Offset,          Azimuth,          ReceiverComponent, UserDefined6,
        UserDefined7, UserDefined8,     UserDefined9,    UserDefined10,    UserDefined11,     UserDefined12};
    return keys;
}

// A starting file "/data/7.sgy" is shown as "7.sgy". Starting-file mode without a name falls
// through to the folder label.
void SbRealTimeInput::UpdateLabel()
{
    if (InputMode == TapeUnit)
        SetLabel("SCSI Tape");
    else if (InputMode == StartFile && !FileName.isEmpty())
        SetLabel(QFileInfo(FileName).fileName());
    else
        LabelAfterDirectory();
}

QString SbRealTimeInput::GetFileName() const
{
    // An empty name stays empty, and InitializeJob relies on that to refuse the job.
    if (FileName.isEmpty())
        return {};
    return Project() ? Project()->MakeSeismicPathAbsolute(FileName) : FileName;
}

bool SbRealTimeInput::CheckFiles() const
{
    if (InputMode == StartFile)
        return QFileInfo(GetFileName()).isFile();
    if (InputMode == WatchedDirectory)
        return QFileInfo(Directory).isDir();
    // The tape mode names no file to look for; InitializeJob refuses it.
    return true;
}

// The sign carries the mode to the device: a DelayTime of 30 gives 30 for a plain delay and -30
// with Autocheck, and 0 means no delay.
int SbRealTimeInput::ReaderDelay() const
{
    if (!UseDelay)
        return 0;
    // Negating 0 would lose the sign and with it the clock correction, so a zero delay becomes -1.
    if (Autocheck)
        return DelayTime == 0 ? -1 : -std::abs(DelayTime);
    return DelayTime;
}

QString SbRealTimeInput::StartPath() const
{
    switch (InputMode) {
    case StartFile: return GetFileName();
    case WatchedDirectory: return Directory;
    // InitializeJob refuses the tape mode before it asks for the path, so its job does not come
    // here.
    default: return FileName;
    }
}

// The result is a list separated by spaces. An empty one means that the format is not known, which
// InitializeJob turns into a refusal before it makes a device.
QString SbRealTimeInput::Suffixes(int dataFormat)
{
    switch (dataFormat) {
    case 0: return RecorderSegyLayouts::Aram.Suffixes;
    case 7: return RecorderSegyLayouts::Daq3.Suffixes;
    case 8: return RecorderSegyLayouts::AutoSeis.Suffixes;
    case 5: return ".dat .sg2 .seg2";
    default: break;
    }
    const SegdFormat* format = FindSegdFormat(SegdIndex(dataFormat));
    return format ? format->WatchedSuffixes.join(' ') : QString();
}

// Takes the device over and moves it into the reader. For an unknown format the result is null,
// and the device is destroyed with the parameter. The SEG-D formats have no case of their own and
// go through FindSegdFormat.
std::shared_ptr<FieldData> SbRealTimeInput::MakeReader(int dataFormat, std::unique_ptr<VokDevice> device,
                                                       bool stripAuxiliary)
{
    switch (dataFormat) {
    case 0: return std::make_shared<AramData>(std::move(device), stripAuxiliary);
    case 7: return std::make_shared<DAQ3Data>(std::move(device), stripAuxiliary);
    case 8: return std::make_shared<AutoSeisData>(std::move(device), stripAuxiliary);
    case 5: return std::make_shared<Seg2Data>(std::move(device), stripAuxiliary);
    default: break;
    }
    if (const SegdFormat* format = FindSegdFormat(SegdIndex(dataFormat)))
        return format->Make(std::move(device), stripAuxiliary);
    return nullptr;
}

bool SbRealTimeInput::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!BeginsSegment(input))
        return false;
    m_shotLine = -1;
    m_shotLocation = -1;
    // At 0 the next record cannot match a shot of an earlier job, so the trace and sample counts
    // need no reset.
    m_summed = 0;
    m_accumulator = {};
    if (InputMode == TapeUnit)
        return Refuse("Tape input is not currently supported.");
    const QString suffixes = Suffixes(DataFormat);
    if (suffixes.isEmpty())
        return Refuse(QString("DataFormat %1 names no format that real-time input reads").arg(DataFormat));
    const QString start = StartPath();
    // In starting-file mode only the file's folder has to exist here; CheckFiles is what asks for
    // the file.
    const QString folder = InputMode == StartFile ? QFileInfo(start).absolutePath() : start;
    if (start.isEmpty() || !QFileInfo(folder).isDir())
        return Refuse(QString("the directory %1 does not exist").arg(Printable(folder)));

    // The watcher reads a negative delay as one corrected for the storage's clock, as Autocheck gives it.
    if (UseDelay && DelayTime < 0)
        WarnOnce(
            QString("%1: DelayTime %2 s is read as a delay of %3 s corrected for the clock of the storage, "
                    "as with Autocheck.")
                .arg(GetName())
                .arg(DelayTime)
                .arg(-DelayTime));
    // The ARAM and DAQ III recorders' files are always taken by time.
    const bool nameOrder = OrderByFileName && DataFormat != 0 && DataFormat != 7;
    auto device = std::make_unique<RealTimeDevice>(
        Console(), suffixes, start,
        RealTimeOptions{.DelaySeconds = ReaderDelay(), .NameOrder = nameOrder, .Settle = Settle});
    std::shared_ptr<FieldData> reader;
    // IsWatching is asked before the device is moved away. A device that is not watching leaves
    // the reader null, which fails the job below.
    if (device->IsWatching())
        reader = MakeReader(DataFormat, std::move(device), StripAux);
    if (!reader || !reader->IsValid())
        return Fail(QString("Real time input. Seismic data at %1 not valid.\n").arg(Printable(start)));
    if (!StartReading(reader))
        return false;
    using enum TraceHeaderKey;
    // Set after StartReading, which would overwrite it. AutoSeis files get the same order here as
    // in SbAutoSeisRealTimeInput, by receiver location first.
    if (DataFormat == 8)
        reader->SortKeys = {ReceiverLocation, SourceLine, SourceLocation, None, RecordFlag::OnPrimary};
    // A reader that is described already is announced here, one still waiting for its first file
    // in ProcessRecord, so the lines appear once either way.
    if (reader->IsDescribed())
        Announce();
    return true;
}

void SbRealTimeInput::Announce()
{
    VokConsole& console = *Console();
    if (DataFormat == 0) {
        const auto* aram = dynamic_cast<const RecorderSegyData*>(Reader());
        console.Message(" ");
        // The version is printed with three decimals, and as 0.000 if the reader is not a
        // RecorderSegyData.
        console.Message(QString("   Input will be Aram Aries SEGY version %1")
                            .arg(aram ? aram->RecorderVersion() : 0, 0, 'f', 3));
        console.Message(" ");
    } else if (DataFormat == 7 || DataFormat == 8) {
        console.Message(" ");
        console.Message(DataFormat == 7 ? "   Input will be DAQ III SEGY" : "   Input will be AutoSeis SEGY");
        console.Message(" ");
    }
}

bool SbRealTimeInput::ProcessRecord()
{
    // Asked before the base call, because the wait in that call can change the answer.
    const bool priming = !Reader()->IsDescribed();
    if (!FieldInputStep::ProcessRecord())
        return false;
    // The waiting call has read no record, so it returns before the summing.
    if (priming) {
        Announce();
        ReportRecord(0);
        return true;
    }
    if (DoShotSumming && !SumShot(Output()))
        return false;
    // A record read whole is passed on, even when a stop has come meanwhile.
    ReportRecord(Reader()->CurrentRecord() - 1);
    return true;
}

// Keeps a mean, not a sum, and only for the shot seen last: with shots A, A, B, A the final record
// starts anew. Each record still goes on, its samples replaced by the mean so far and its headers
// its own, so summing does not lower the number of records.
bool SbRealTimeInput::SumShot(SeismicRecord& record)
{
    // A record without traces has no record[0] to compare; it passes and leaves the mean as it
    // was.
    if (record.TraceCount() == 0)
        return true;
    const int traces = record.TraceCount();
    const int samples = record[0].SampleCount();
    const TraceHeaderValues& first = record[0].Header;
    // The shape is compared too, because the accumulator has the size of the shot's first record.
    const bool same = m_summed > 0 && first.SourceLine == m_shotLine &&
                      first.SourceLocation == m_shotLocation && traces == m_shotTraces &&
                      samples == m_shotSamples;
    if (same) {
        const double n = m_summed;
        for (int index = 0; index < traces; ++index) {
            const std::span<double> values = record[index].Samples();
            const std::span<double> row = m_accumulator[index];
            for (int sample = 0; sample < samples; ++sample) {
                // For samples 4, 8 and 3 in three records, n is 1 and then 2: (4 * 1 + 8) / 2 = 6,
                // then (6 * 2 + 3) / 3 = 5.
                row[sample] = (row[sample] * n + values[sample]) / (n + 1);
                values[sample] = row[sample];
            }
        }
        ++m_summed;
        Console()->Message(QString(" Input src line %1 src location %2 - summing  %3  records")
                               .arg(m_shotLine)
                               .arg(m_shotLocation)
                               .arg(m_summed));
        return true;
    }
    // A new shot, or one whose record has another shape: its first record passes unchanged.
    m_shotLine = first.SourceLine;
    m_shotLocation = first.SourceLocation;
    m_shotTraces = traces;
    m_shotSamples = samples;
    // Stays 0 until the new array is filled, so a failed allocation leaves no shot for a later
    // record to match.
    m_summed = 0;
    try {
        // The trace length comes first and the number of traces second, while [index] picks a
        // trace.
        m_accumulator = numerics::WorkArray<double, 2>(samples, traces);
    } catch (const std::bad_alloc&) {
        m_accumulator = {};
        Console()->Message(QString("\tThe program encountered a problem while attempting to allocate memory "
                                   "(ALLOC2DOUBLEC: %1,%2)")
                               .arg(traces)
                               .arg(samples),
                           Qt::red);
        return FailJob();
    }
    for (int index = 0; index < traces; ++index) {
        const std::span<const double> values = record[index].Samples();
        std::copy_n(values.begin(), std::min<std::size_t>(samples, values.size()),
                    m_accumulator[index].begin());
    }
    m_summed = 1;
    return true;
}

void SbRealTimeInput::FinalizeJob()
{
    // Frees the samples at the job's end; m_summed keeps its value until InitializeJob clears it.
    m_accumulator = {};
    FieldInputStep::FinalizeJob();
}
