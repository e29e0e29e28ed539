// Writes decomposed data as one SEG-Y dataset, the map file, in which each record of the decomposition
// becomes one trace: for every time sample in turn, the values of all the record's frequencies. As the
// first step of a segment it reads a map file as the Seismic File step reads its dataset.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"

class SbFrequencyMaps : public SbSeismicFile
{
public:
    /// A map of frequencies is no dataset of the records that it is made from.
    std::optional<DatasetDescription> DescribeWritten(const DatasetDescription&) const override
    {
        return std::nullopt;
    }
    static const StepInfo Info;

    SbFrequencyMaps();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool StartMap();
    bool WriteMapTrace();

    std::unique_ptr<DatasetWriter> m_writer;
    int m_frequencies = 0; ///< Traces of a decomposed record.
    SeismicRecord m_map;   ///< One trace.
    std::vector<float> m_samples;
    std::vector<float> m_values;
};
