// What a job says at its end of an output that it wrote: the samples that no dataset could hold, which were
// written as 0; an output that records reached but that holds no trace; and one whose live traces hold no
// sample that is not 0 where the job's live input traces held some. A mute, a kill or a window that zeros
// a part of the data gives no word, nor do dead traces: only an output without a trace, or with live traces
// and without a sample in them that is not 0, does.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/DatasetWriter.h"
#include "voklib/seismic/WrittenSamples.h"

/// By the flow's own step, at the job's end, for an output that the job keeps, before it is put in place;
/// `name` is the output as the user named it, and `hadRecords` the step's WritesProducts(). Of an output
/// that was appended to, what the job gave it is spoken of, not what it holds.
void ReportWrittenOutput(const SbProcessingStep& step, const WrittenSamples& written, const QString& name,
                         bool hadRecords, bool appends = false);
/// The same for the one dataset of `writer`.
void ReportWrittenOutput(const SbProcessingStep& step, const DatasetWriter& writer, bool hadRecords);
