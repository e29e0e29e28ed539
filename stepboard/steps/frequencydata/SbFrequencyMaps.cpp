/*
 * Turns each incoming record into a single long trace and writes it at once, while the record
 * itself passes on. InitializeJob decides the role: with input it creates m_writer and the
 * buffers, without input it leaves the work to the base class. ProcessRecord and FinalizeJob then
 * test m_writer to follow the same role. The file takes its place only when the job ends well and
 * the commit succeeds.
 */
#include "steps/frequencydata/SbFrequencyMaps.h"

#include "engine/ParameterTable.h"
#include "steps/kit/FilesInUse.h"
#include "steps/kit/WrittenOutput.h"

#include <QFileInfo>

#include <algorithm>

using enum TraceHeaderKey;

const StepInfo SbFrequencyMaps::Info{
    .Code = 1308,
    .Title = "Frequency Maps",
    .Help = "SeismicDataSteps.html#FrequencyMaps",
    .Summary = "Writes each record of decomposed data as one trace of all its frequencies, time by time.",
    .MultiThread = false,
    .Dataset = true,
    .Links = RequiredLinks::None,
    .CodeVersion = 1,
    .ParameterVersion = 1,
};

// The default order gives one record for each location, ended by its last trace.
SbFrequencyMaps::SbFrequencyMaps() : SbSeismicFile(Info)
{
    SetSortKeys({CmpLine, CmpLocation, None, None, RecordFlag::OnLastTrace});
}

void SbFrequencyMaps::Describe(ParameterTable& table)
{
    DescribeFile(table, "the map file");
    DescribeFormat(table);
}

bool SbFrequencyMaps::InitializeJob(SeismicRecord* input, SeismicRecord* output)
{
    // A format that cannot be loaded stops the job only if one was named.
    if (const FileResult loaded = LoadFormat(); !loaded && !FormatName.isEmpty())
        return Refuse(loaded.Reason);
    CloseFile();
    if (!input)
        return SbSeismicFile::InitializeJob(input, output);
    SetOutputRule(OutputRule::PassInput);
    return StartMap();
}

bool SbFrequencyMaps::StartMap()
{
    m_frequencies = std::max(TracesPerRecord(), 1);
    // The product is formed in double because it could overflow an int. For example, 60
    // frequencies of 2001 samples give 120060, far below the limit of 268435455.
    const double length = static_cast<double>(m_frequencies) * SamplesPerTrace();
    if (length > std::numeric_limits<int>::max() / 8)
        return Refuse(QString("a map trace of %1 samples is too long").arg(length));
    DatasetDescription shape = InputData();
    shape.TracesPerRecord = 1;
    shape.SamplesPerTrace = static_cast<int>(length);
    const OutputFile file{.Path = GetFileName(), .Format = Format, .IndexKeys = IndexKeys};
    m_writer = DatasetWriter::Create(Console(), file, shape, FilesInUse(*this));
    if (!m_writer)
        return Fail(QString("The map file %1 cannot be created.").arg(Printable(file.Path)));
    m_map = SeismicRecord(1, shape.SamplesPerTrace, SampleInterval());
    // The map record borrows the writer's dataset, so it may be used only while m_writer lives.
    m_map.Dataset = &m_writer->Dataset();
    m_samples.resize(SamplesPerTrace());
    m_values.resize(shape.SamplesPerTrace);
    return true;
}

// Sample s of frequency trace j goes to s n + j, n the frequencies of a full record. The map trace takes
// the header of the record's first trace.
bool SbFrequencyMaps::WriteMapTrace()
{
    if (Input().IsEmpty())
        return true;
    // Clearing keeps a short record from showing the previous record's values: its missing
    // frequencies stay zero. With 3 frequencies, sample 2 of trace 1 goes to 2 * 3 + 1 = 7. Traces
    // beyond the full count are left out.
    std::ranges::fill(m_values, 0.0F);
    const int samples = SamplesPerTrace();
    const int traces = std::min(Input().TraceCount(), m_frequencies);
    for (int frequency = 0; frequency < traces; ++frequency) {
        Input()[frequency].GetSamples(m_samples);
        for (int sample = 0; sample < samples; ++sample)
            m_values[static_cast<std::size_t>(sample) * m_frequencies + frequency] = m_samples[sample];
    }
    SeismicTrace& trace = m_map[0];
    trace.CopyHeader(Input()[0]);
    trace.SetSampleCount(static_cast<int>(m_values.size()));
    trace.SetSamples(m_values);
    return m_writer->Write(m_map) || FailJob();
}

bool SbFrequencyMaps::ProcessRecord() { return m_writer ? WriteMapTrace() : SbSeismicFile::ProcessRecord(); }

void SbFrequencyMaps::FinalizeJob()
{
    if (!m_writer) {
        SbSeismicFile::FinalizeJob();
        return;
    }
    const QString name = QFileInfo(GetFileName()).fileName();
    if (!JobEndsWell()) {
        m_writer->Abandon();
    } else {
        // The range and increment are taken from the input here and set by the callback during the
        // commit, because the written headers hold just the first frequency.
        Console()->Message(QString("Finalizing index file for:  %1\n").arg(Printable(name)));
        // A map trace stands for all frequencies, but carries the header of the first.
        const HeaderRange frequencies = InputData().Ranges[Attribute];
        const float increment = InputData().FrequencyIncrement;
        const auto describe = [&](DatasetDescription& map) {
            map.Ranges[Attribute] = frequencies;
            map.FrequencyIncrement = increment;
        };
        ReportWrittenOutput(*this, *m_writer, WritesProducts());
        if (m_writer->Commit(describe)) {
            // The output is announced after the commit has succeeded; a failed commit fails the
            // job.
            OutputPutInPlace(m_writer->OutputPath());
            Console()->Message(QString("Index file complete: %1\n").arg(Printable(name)));
        } else {
            FailJob();
        }
    }
    m_writer.reset();
}
