// Gives 2-D marine shot records their geometry from UKOOA P1/90 navigation: the source record of each
// shot and the receiver record of each channel. CMPs are numbered by their distance from a reference CMP
// of the first record. Traces without navigation are left out.
#pragma once

#include "base/Once.h"
#include "engine/SbProcessingStep.h"
#include "steps/geometry/CmpLineFit.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

class UkooaP190Card;
struct UkooaRecord;

class SbUkooaGeometry : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int LineNumber = 1;         ///< Kept for the dialog.
    int NumberOfChannels = 240; ///< Kept for the dialog.
    float GroupInterval = 12.5;
    float SourceInterval = 25;
    int FirstCMPLocation = 1000; ///< Of the reference CMP.
    int Dimension = 2;           ///< Only written: the data are 2-D.
    // Shown in the dialog only.
    float CableDepth = 8;
    float SourceDepth = 6;
    float NearOffset = 50;
    AuxiliaryPort NavigationPort = AuxiliaryPort::Card("UKOOA P1 90", 320);

    SbUkooaGeometry();
    ~SbUkooaGeometry() override;

    /// With the file of each linked navigation card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    /// What the job's records held and kept, over every worker.
    struct Kept
    {
        std::atomic<qint64> Input{0};
        std::atomic<qint64> Placed{0};
        /// Of the first record, in the records' order, that kept no trace: its first trace's shot.
        std::mutex Lock;
        int Record = std::numeric_limits<int>::max();
        TraceHeaderValues Sought;
    };

    struct Shot
    {
        const UkooaRecord* Source;
        const UkooaRecord* Receiver;
    };

    void Describe(ParameterTable& table) override;
    bool LoadNavigation();
    std::optional<Shot> FindShot(const TraceHeaderValues& header) const;
    bool IncreasingNumbers() const;
    void FindReference();
    void PlaceTrace(TraceHeaderValues& header, const Shot& shot);

    std::unique_ptr<UkooaP190Card> m_navigation;
    CmpLineFit m_fit;
    std::optional<QPointF> m_reference;
    float m_cmpInterval = 0;
    Once m_warnedOfMissingGroup;
    Once m_warnedOfMissingShot;
    Kept* m_kept = nullptr;
};
