// Display steps of any type code over the shared settings, records with chosen headers, and a host
// that keeps what the three signals brought.
#pragma once

#include "steps/display/DisplayHost.h"
#include "steps/display/SbDisplayStep.h"
#include "support/core/RecordingConsole.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <QCoreApplication>

#include <map>

/// A display step whose window is made of its type code alone.
template <int Code>
class PlainDisplay : public SbDisplayStep
{
public:
    static inline const StepInfo Info{.Code = Code, .Title = "Plain"};

    PlainDisplay() : SbDisplayStep(Info)
    {
        Title = "Plain";
        SetDefaults(&Console, {.Name = "Plain", .ID = Code, .UniqueID = 7});
    }
    void EditParameters() override {}

    RecordingConsole Console;

private:
    std::span<const char* const> StoredSettings() const override { return {}; }
};

/// A record of one trace for each of `headers`, each trace with its number as its samples.
inline SeismicRecord RecordOf(const std::vector<std::map<TraceHeaderKey, double>>& headers, int number = 1)
{
    SeismicRecord record(static_cast<int>(headers.size()), 4, 2);
    record.RecordNumber = number;
    for (int index = 0; auto& values : headers) {
        SeismicTrace& trace = record[index++];
        for (const auto& [key, value] : values)
            trace.SetHeaderValueDouble(key, value);
        std::ranges::fill(trace.Samples(), 100.0 * number + index);
    }
    return record;
}

struct RecordingDisplayHost : DisplayHost
{
    std::vector<DisplayLinkPtr> Initialized, Updated, Finalized;
    /// Lets go of every link on its first update.
    bool LetsGo = false;

    void on_InitializeDisplayLink(DisplayLinkPtr link) override
    {
        link->Receiver = this;
        Initialized.push_back(link);
    }
    void on_UpdateDisplayLink(DisplayLinkPtr link) override
    {
        if (!LetsGo)
            Updated.push_back(link);
    }
    void on_FinalizeDisplayLink(DisplayLinkPtr link) override { Finalized.push_back(link); }
};

inline void DeliverQueuedCalls() { QCoreApplication::processEvents(); }

/// Which of records 1 to `records`, each of one trace of its own field file, the link takes as shown.
inline std::vector<int> Shown(DisplayLink& link, int records)
{
    std::vector<int> shown;
    for (int number = 1; number <= records; ++number) {
        if (link.Update(RecordOf({{{TraceHeaderKey::FieldFile, number}}}, number)))
            shown.push_back(number);
    }
    return shown;
}
