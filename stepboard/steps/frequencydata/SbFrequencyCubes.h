// Keeps decomposed data as a set of SEG-Y datasets, a cube for each frequency. Writing, it follows a
// decomposition, whose records hold one trace per frequency, in ascending order: trace i of every record
// goes to cube i, and each cube is indexed at the end. Reading, it opens every cube in the folder of its
// file name and delivers records of one trace per cube, in the order of their frequencies.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"

#include <optional>

class SbFrequencyCubes : public SbSeismicFile
{
public:
    /// The cubes that it reads and writes are described as the job makes them. While it writes them, the
    /// records pass on as they came.
    std::optional<DatasetDescription> ForeseenDataset() const override { return std::nullopt; }
    std::optional<DatasetDescription> DescribeWritten(const DatasetDescription&) const override
    {
        return std::nullopt;
    }
    static const StepInfo Info;

    SbFrequencyCubes();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;
    bool CheckFiles() const override;

    /// The root name without its extension, then " - ", the frequency and " Hz cube.segy".
    QString CubeName(float frequency) const;
    /// The SEG-Y files in the folder of the root name, by name.
    QStringList FolderFiles() const;

    /// What the folder's cubes say of themselves, as the dialog shows it.
    struct CubeSet
    {
        int Cubes = 0;
        int IndexFiles = 0;
        int LargestTraceCount = 0;
        float FirstFrequency = 0; ///< Hz
        float LastFrequency = 0;  ///< Hz
        float FrequencyIncrement = 0;
        float SampleInterval = 0; ///< ms
        SampleFormat SampleFormatCode = SampleFormat::Unknown;
        int SamplesPerTrace = 0;
        float StartTime = 0; ///< ms
    };
    /// Looks at every SEG-Y file of the folder; none when it holds none. The step takes the index keys of
    /// the last cube read through its index.
    std::optional<CubeSet> CheckInputFiles();

private:
    /// A cube that is read, with its frequency.
    struct OpenCube
    {
        std::unique_ptr<SegyData> Dataset;
        float Frequency = 0;
    };

    void Describe(ParameterTable& table) override;
    bool StartCubes(SeismicRecord& input);
    bool OpenCubes();
    std::optional<OpenCube> OpenOneCube(const QString& path);
    bool WriteCubes();
    bool ReadCubes();

    std::vector<std::unique_ptr<DatasetWriter>> m_writers;
    std::vector<OpenCube> m_cubes;
    SeismicRecord m_single; ///< One trace, for a cube.
};
