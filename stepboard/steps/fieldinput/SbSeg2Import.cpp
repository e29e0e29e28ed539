/*
 * Starts a job that reads a folder of SEG-2 files, and declares the step's help text, parameters
 * and trace header keys. InitializeJob opens the file list, hands it to a Seg2Data reader, sets
 * the user's overrides and passes the reader to StartReading. The overrides must be in the reader
 * before ApplyOverrides runs, and the interval test and the trace total must come after it.
 * FilesOf is static, so that the dialog can list a folder without starting a job.
 */
#include "steps/fieldinput/SbSeg2Import.h"

#include "base/VokConsole.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/fieldformats/Seg2Data.h"

#include <array>

// The amplitude rule in Details, worked through: a descaling factor of 0.002, a gain of 40 dB and
// a stack of 4 give 0.002 / 100 / 4 = 0.000005 per count.
const StepInfo SbSeg2Import::Info{
    .Code = 1314,
    .Title = "SEG2 Import",
    .Help = "SeismicDataSteps.html#SEG2Import",
    .Summary = "Reads the SEG-2 files of a folder in the order of their names, each as one record.",
    .Dataset = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>SEG-2 gives every time in seconds. <code>SAMPLE_INTERVAL</code> becomes the sample interval in "
        "milliseconds, and <code>DELAY</code> the recording delay in milliseconds: a file's \"DELAY -0.010\" "
        "is -10 in bytes 109-110 of the SEG-Y trace headers that the traces are written with. The static "
        "time holds <code>DELAY</code> as the file gives it, in seconds.</p>\n"
        "<p>The samples come out as the numbers that the file holds (16- and 32-bit integers, 32- and 64-bit "
        "floats), times an amplitude factor that each trace gives: its <code>DESCALING_FACTOR</code>, "
        "divided by its <code>FIXED_GAIN</code> as a factor, 10<sup>gain/20</sup> for a gain in decibels, "
        "and by its <code>STACK</code>. A trace that lacks one of these takes that of the file's first "
        "trace, and where that has none either, the descaling factor and the stack are 1 and the gain is 0 "
        "dB. The format gives "
        "the descaling factor in millivolts per count, so that the samples of a file with one come out in "
        "millivolts at the recorder's input. The 20-bit format holds each value as a mantissa times a power "
        "of two, and that value is divided by 32,768,000 before the amplitude factor.</p>",
};

// The three User values start at 0, which their own limits would reject, so each is checked only
// while its override is on. The channel limit that depends on the first file is only worded here;
// InitializeJob tests it once the file is open.
void SbSeg2Import::Describe(ParameterTable& table)
{
    DescribeDirectory(table, "the folder of the SEG-2 files");
    table.Add("FileName", FileName, "a SEG-2 file of the folder; its suffix chooses the files that are read");
    table.Add("DataFormat", DataFormat, "SEG-2 variant: 0 standard SEG-2").OneOf({0});
    table.Add("IgnoreTraceSize", IgnoreTraceSize,
              "read the sample count times the sample size, not the descriptor's data block size");
    table.Add("ORNumChan", ORNumChan, "override the number of channels");
    table.Add("ORNumSamples", ORNumSamples, "override the number of samples");
    table.Add("ORSampleIntvl", ORSampleIntvl, "override the sample interval");
    table.Add("UserNumChan", UserNumChan, "channels per record with ORNumChan")
        .Count()
        .AtLeast(1)
        .CheckedIf(ORNumChan, "with ORNumChan on")
        .Needs("at most the traces of the first file");
    table.Add("UserNumSamples", UserNumSamples, "samples per trace with ORNumSamples")
        .Count()
        .AtLeast(1)
        .CheckedIf(ORNumSamples, "with ORNumSamples on");
    table.Add("UserSampIntvl", UserSampIntvl, "sample interval with ORSampleIntvl, ms")
        .Above(0)
        .CheckedIf(ORSampleIntvl, "with ORSampleIntvl on");
}

std::span<const TraceHeaderKey> SbSeg2Import::DeclaredKeys() const
{
    using enum TraceHeaderKey;
    // Static because the returned span only points at the array; a plain local would be gone by
    // the time the caller reads it.
    static constexpr std::array keys{
        StaticTime,   SourceLine,       SourceLocation,  SourceEasting,    SourceNorthing,
        ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, Cmp,
        CmpLine,      CmpLocation,      CmpEasting,      CmpNorthing,      Offset};
    return keys;
}

// Stops at the first ending that finds files, so endings are never mixed: a folder with 3 .dat and
// 50 .sg2 files gives the 3 .dat files. The list is empty if none of the endings matches.
QStringList SbSeg2Import::FilesOf(const QString& folder)
{
    for (const char* suffix : {".dat", ".sg2", ".seg2"}) {
        if (QStringList files = FileListDevice::FilesOf(folder, suffix); !files.isEmpty())
            return files;
    }
    return {};
}

bool SbSeg2Import::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!BeginsSegment(input))
        return false;
    std::unique_ptr<FileListDevice> files = OpenFileList();
    if (!files)
        return false;
    // The reader takes over the file list, so files must not be used from here on.
    auto reader = std::make_shared<Seg2Data>(std::move(files), IgnoreTraceSize);
    if (!reader->IsValid())
        return FailJob();
    // Tested before an override is set: with 48 traces in the file, 24 passes and 60 is refused.
    // arg() fills the lowest marker first, so UserNumChan goes to %1 at the end of the sentence
    // and the trace count to %2.
    if (ORNumChan && UserNumChan > reader->TracesInFile())
        return Refuse(QString("UserNumChan must be at most the %2 traces of the first file, not %1")
                          .arg(UserNumChan)
                          .arg(reader->TracesInFile()));
    if (ORSampleIntvl)
        reader->IntervalOverride = UserSampIntvl;
    if (ORNumSamples)
        reader->SampleCountOverride = UserNumSamples;
    if (ORNumChan)
        reader->ChannelOverride = UserNumChan;
    reader->ApplyOverrides();
    // Tested after the overrides, so that a file without SAMPLE_INTERVAL can still be read when
    // the user gives an interval.
    if (reader->SampleInterval == 0)
        return Fail("sample interval not found in trace header. Use sample interval override. The descriptor "
                    "of trace 1 gives no SAMPLE_INTERVAL, in file: " +
                    Printable(reader->FilePath()));
    // For 24 traces a record and 10 records this is 240.
    reader->TotalTraces = reader->TracesPerRecord * reader->Records;
    return StartReading(std::move(reader));
}
