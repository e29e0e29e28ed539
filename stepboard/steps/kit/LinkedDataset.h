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

/// The type code of the seismic file step, which a dataset port accepts.
inline constexpr int SeismicFileCode = 1317;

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
    /// is no such record or it does not read.
    const SeismicRecord* Read(SbProcessingStep& step, int number);

private:
    SegyData* m_dataset = nullptr;
    QString m_label; ///< The port's, which a refusal names.
    SeismicRecord m_record;
    int m_numberInHand = 0;
};
