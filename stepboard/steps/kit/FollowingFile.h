// The file step that follows a processing step, for a step whose result is a dataset of its own, known only
// at the end of the job. It hands on records without traces and then replaces that step's file.
//
//     FollowingFile m_result;
//
//     if (!m_result.Find(*this))                           // InitializeJob
//         return false;
//     if (!IsCopy() && WritesProducts())                   // EndOfData or FinalizeJob
//         m_result.Replace(*this, description, records);
//
// A step that instead keeps its results in the following file throughout the job sets SelfWriting in
// DescribeOutput(). That file step then writes nothing itself and makes its open file the dataset of the
// step's output record: from the first record on, use ReadRecordAt and WriteRecordAt of Output().Dataset.
// If that has no Device(), no file follows.
#pragma once

#include "engine/SbProcessingStep.h"

#include <span>

/// What a file step in output position offers to the step before it.
class ReplaceableOutput
{
public:
    virtual ~ReplaceableOutput() = default;

    /// Whether the file holds records of earlier jobs that the step is to keep.
    virtual bool KeepsEarlierRecords() const = 0;
    /// False, with the message given, on failure.
    virtual bool ReplaceDataset(const DatasetDescription& description, std::span<SeismicRecord> records) = 0;
};

class FollowingFile
{
public:
    /// False, with the job failed, unless `step` feeds a file step whose file may be replaced.
    bool Find(SbProcessingStep& step);
    /// For a step that can do without: no file step is no failure, and leaves this object false.
    bool FindIfAny(SbProcessingStep& step);
    explicit operator bool() const { return m_output != nullptr; }

    /// The file then holds just these records, indexed by the description's header keys and sort keys. The
    /// traces have the description's sample count. A failure fails the job.
    bool Replace(SbProcessingStep& step, const DatasetDescription& description,
                 std::span<SeismicRecord> records)
    {
        return m_output->ReplaceDataset(description, records) || step.FailJob();
    }

private:
    ReplaceableOutput* m_output = nullptr;
};
