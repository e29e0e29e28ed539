/*
 * Turns each incoming record into a SEG-Y file named from its first trace. OpenOutput clears the
 * lists of names and files, ProcessRecord checks, reserves, writes and finishes one file per
 * record, and EndOfData and FinalizeJob pass the set on to the job's output files, which need to
 * know whether the job ended well. If the input is a self-writing step, the per-record path is
 * skipped throughout and the one file named by the prefix is used instead.
 */
#include "steps/seismicfile/SbSegyFieldFilesExport.h"

#include "steps/kit/WrittenOutput.h"

#include <QFileInfo>

const StepInfo SbSegyFieldFilesExport::Info{
    .Code = 1325,
    .Title = "SEGY Field Files Export",
    .Help = "SeismicDataSteps.html#SEGYFieldExport",
    .Summary = "Writes every record to a SEG-Y file of its own.",
    .Dataset = true,
    .Links = RequiredLinks::Input,
};

void SbSegyFieldFilesExport::Describe(ParameterTable& table)
{
    table.Add("UseReceiversForName", UseReceiversForName,
              "name a file by its first trace's receiver location");
    table.Add("UseFieldFilesForName", UseFieldFilesForName, "else by the field file number");
    table.Add("UseFrequencyForName", UseFrequencyForName, "else by the frequency");
    table.Add("UseTimeForName", UseTimeForName,
              "else also by the receiver location: traces carry no time stamp");
    table.Add("FilePrefix", FilePrefix, "first part of every file name");
    DescribeFolder(table, "the folder to write to");
    DescribeFormat(table);
}

OutputFile SbSegyFieldFilesExport::DescribeOutputFile() const
{
    // A real-time record's file is written at the name that the job's files give it, and put in place
    // as soon as it is whole.
    return {.Path = GetFileName(), .Format = Format, .WritesIndex = false, .IsRealTime = IsRealTime()};
}

bool SbSegyFieldFilesExport::OpenOutput()
{
    if (FolderName.isEmpty())
        return Refuse("no Directory is given");
    Console()->Message(
        QString("Output SEGY format file:  %1")
            .arg(FormatName.isEmpty() ? QString("none; the standard SEG-Y layout") : FormatName));
    m_filesInUse = FilesInUse(*this);
    m_writtenFiles.clear();
    m_files = {};
    // Without a self-writing input just the prefix's name is claimed here; the names of the
    // records' files are not known until their first traces arrive, so ProcessRecord reserves
    // those one by one.
    return SelfWritingInput() ? CreateOutput() : m_files.Claim(*this, GetFileName());
}

// The first flag that is set picks the header value. With prefix FieldData, UseReceiversForName
// set and a first trace at receiver 1201, the name ends in /FieldData_1201.sgy. Later traces of
// the record do not affect it, and the record must hold at least one trace.
QString SbSegyFieldFilesExport::BuildFileName() const
{
    const TraceHeaderValues& header = Input().FirstTrace()->Header;
    const auto named = [this](auto value) { return PathStart() + '_' + QString::number(value) + ".sgy"; };
    if (UseReceiversForName)
        return named(header.ReceiverLocation);
    if (UseFieldFilesForName)
        return named(header.FieldFile);
    if (UseFrequencyForName)
        return named(header.Attribute);
    return UseTimeForName ? named(header.ReceiverLocation) : PathStart();
}

bool SbSegyFieldFilesExport::ProcessRecord()
{
    if (SelfWritingInput())
        return true;

    const QString target = BuildFileName();
    // Two records whose first traces share the value, say 1201, get the same target; the second is
    // still written and takes the place of the first.
    if (m_writtenFiles.contains(target))
        WarnOnce(
            "replaced",
            QString("several records have the file name %1: only the last of them is kept.").arg(target));
    m_writtenFiles.insert(target);
    // This comes before the reservation, so that no file which the segment itself uses is taken as
    // a target.
    if (const QString clash = m_filesInUse.FindClash(target); !clash.isEmpty())
        return Fail(QString("output file %1, or its index, is also that of %2, which this segment uses.  "
                            "Correct and resubmit.")
                        .arg(target, clash));

    const std::optional<ReservedDataset> reserved = m_files.Reserve(*this, target);
    if (!reserved)
        return false;
    const auto writer =
        DatasetWriter::Create(Console(), DescribeOutputFile(), InputData(), m_filesInUse, *reserved);
    if (writer)
        writer->NoteWrittenIn(*m_written);
    // The chain stops at the first failure, so a file is finished only after its writer was
    // created, wrote the record and committed. Any failure fails the job, not just this record.
    return (writer && writer->Write(IncomingRecord()) && writer->Commit() && m_files.Finish(*this, target)) ||
           FailJob();
}

bool SbSegyFieldFilesExport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    // ProcessRecord dereferences this pointer without a test, so it is set before writing starts.
    m_written = &Shared<WrittenSamples>();
    return StartWriting(*input);
}

// The files are on the disk before any output of the segment takes its place.
void SbSegyFieldFilesExport::EndOfData()
{
    SbSeismicFile::EndOfData();
    if (!IsJobEnding() && !SelfWritingInput())
        m_files.Prepare(*this);
}

void SbSegyFieldFilesExport::FinalizeJob()
{
    FinishWriting();
    // The files of the records are one output, named by the folder and the prefix.
    if (!IsCopy() && !SelfWritingInput() && JobEndsWell())
        ReportWrittenOutput(*this, *m_written, PathStart(), WritesProducts());
    // End stands first in the condition because it must run for a failed job too; with the
    // operands swapped, a failed job would skip it.
    if (m_files.End(*this, JobEndsWell()) && JobEndsWell())
        Console()->Message(QString("SEGY Field Files export complete for: %1\n")
                               .arg(Printable(QFileInfo(GetFileName()).fileName())));
}
