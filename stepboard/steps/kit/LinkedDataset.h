// The dataset behind a port of a processing step. It is opened and checked once a job, by the flow's own
// step, and any worker reads from it into a record of its own. Every copy opens it for itself, also where
// the flow's own step builds what the copies share (SharedBuilt): Open finds what the flow's own step
// opened, and a copy whose object was never opened has nothing to read or name.
//
//     LinkedDataset m_pilots;
//
//     if (!m_pilots.Open(*this, PilotPort))                       // InitializeJob, on every copy
//         return false;
//     const SeismicRecord* pilot = m_pilots.Read(*this, number);  // ProcessRecord
//     if (!pilot)
//         return false;
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/segy/SegyData.h"

#include <functional>
#include <optional>

/// The type code of the seismic file step, which a dataset port accepts.
inline constexpr int SeismicFileCode = 1317;

/// How the traces of a linked dataset must lie on the time axis of the data that they serve.
enum class LinkedTimes {
    /// From the data's start, as many samples: sample k serves sample k.
    Same,
    /// From the data's start, however many samples: the step takes each trace whole.
    SameStart,
    /// At least from the data's first time to its last: each of the data's times takes the value of its own.
    Covering,
    /// On an axis of their own, or read for their headers alone.
    Own,
    /// On an axis of their own whose first sample the step takes at 0: depths from the surface, frequencies
    /// from 0 Hz.
    FromZero,
    /// On an axis of their own that reaches back to 0 or before it, as depths from above the surface: the
    /// step reads each value from 0 on at its place on that axis.
    ReachingZero,
};

/// How the port's matching reads its dataset's samples, unless the step says otherwise.
LinkedTimes TimesOf(AuxiliaryPort::Matching matching);

/// Empty where the traces of a dataset described by `linked` lie on the time axis of the data described by
/// `data` as `times` asks; otherwise the refusal, naming both axes. `named` names the linked dataset. Traces
/// sampled at another interval are the step's to judge, and so is their count then.
QString LinkedTimesObjection(const DatasetDescription& linked, const DatasetDescription& data,
                             LinkedTimes times, const QString& named);

/// For a trace whose place, and header, a linked geometry gives: a dead trace there gives its place as a live
/// one does, and the trace made at it holds the step's own samples, which are live.
void LiveAtItsPlace(SeismicTrace& trace);

class LinkedDataset
{
public:
    struct Options
    {
        LinkedRecords Records = LinkedRecords::AsIndexed;
        /// "%1" stands for the linked step's name.
        QString NoFile = CardLink::NoFile;
        /// Runs once, on the opened dataset, before it is shared. False fails the job; say why first.
        std::function<bool(const SegyData&)> Check;
        /// Where several linked steps have the port's type code: which of them, from 0 in link order.
        int Place = 0;
        /// The traces keep the bytes of the headers they were read from, for traces that take their whole
        /// header.
        bool KeepsSourceHeaders = false;
        /// How the traces must lie on the data's time axis; by default as the port's matching reads them.
        std::optional<LinkedTimes> Times;
        /// The step leaves the dead traces of the records it reads out itself; otherwise a record that holds
        /// one is refused, naming the port, the record and the trace.
        bool LeavesOutDeadTraces = false;
    };

    /// False, with the job failed, when the dataset is wanted but does not open. A port that is off or has
    /// no link is no failure.
    bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const Options& options);
    bool Open(SbProcessingStep& step, const AuxiliaryPort& port) { return Open(step, port, Options()); }

    /// False while the port is off or has no link.
    explicit operator bool() const { return m_dataset != nullptr; }
    /// After Open, for a step that cannot run without the dataset: false, refused, naming the port and
    /// `what` the step takes from the dataset, while the port is off or has no link.
    bool IsLinked(SbProcessingStep& step, const AuxiliaryPort& port, const QString& what) const;
    /// The description, NumberOfRecords and HeaderFromIndex.
    const SegyData* operator->() const { return m_dataset; }
    const SegyData& operator*() const { return *m_dataset; }
    /// The port's label, as the flow editor names the linked step; empty before Open.
    const QString& Label() const { return m_label; }
    /// The dataset's file, as a refusal names it: "tables.sgy, linked to its "Traveltime Table" port".
    QString Named() const;

    /// The record lasts until another is read through this object; asking for the same one again costs
    /// nothing. `number` counts the records that are served, from 1. Null, with the job failed, when there
    /// is no such record or it does not read; where each trace stands for a place of its own, when two of
    /// its traces lie at the same values of the keys that order them within it; or, unless the step leaves
    /// them out, when one of them is dead.
    const SeismicRecord* Read(SbProcessingStep& step, int number);

    /// Empty where record `number`, read otherwise than by Read, has its traces live, unless the step leaves
    /// them out, and each at keys of its own; otherwise the refusal, as Read gives it.
    QString RecordObjection(const SeismicRecord& record, int number) const;
    /// The same of one trace, from 0, read alone.
    QString TraceObjection(const SeismicTrace& trace, int number, int index) const;

private:
    void TakeNotNumbersAsDead(SbProcessingStep& step, int number);

    SegyData* m_dataset = nullptr;
    QString m_label; ///< The port's, which a refusal names.
    bool m_leavesOutDeadTraces = false;
    /// The keys that order a record's traces, where each stands for a place of its own.
    std::vector<TraceHeaderKey> m_withinRecord;
    SeismicRecord m_record;
    int m_numberInHand = 0;
};
