// The card behind a port of a processing step. It is loaded once a job, by the flow's own step, and all
// the step's copies share it.
//
//     LinkedCard<EarlyMuteCard> m_mutes;
//
//     if (!m_mutes.Load(*this, MutePort))      // InitializeJob, on every copy
//         return false;
//     if (m_mutes)                             // ProcessRecord
//         time = m_mutes->MuteTimeAtTrace(trace, dimension);
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/cards/KajCardData.h"

#include <functional>

/// The port as though it were switched on, for a step that takes whatever is linked to it.
inline AuxiliaryPort SwitchedOn(AuxiliaryPort port)
{
    port.InUse = true;
    return port;
}

class CardLink
{
public:
    /// "%1" stands for the card step's name.
    static constexpr const char* NoFile = "%1 file name is unassigned or invalid.  Correct and resubmit.";
    /// The refusal of a linked step whose file is not there: `noFile` with its name, and the path tried.
    static QString Missing(const QString& noFile, const KajStep& linked);

    /// False while the port is off or has no link.
    explicit operator bool() const { return m_card != nullptr; }

protected:
    using Preparation = std::function<bool(KajCardData&)>;

    bool Open(SbProcessingStep& step, const AuxiliaryPort& port, CardAccess access, const QString& noFile,
              const Preparation& prepare);

    KajCardData* m_card = nullptr;
};

/// A card that the step reads.
template <std::derived_from<KajCardData> Card>
class LinkedCard : public CardLink
{
public:
    struct Options
    {
        QString NoFile = CardLink::NoFile;
        /// Runs once, on the loaded card, before it is shared. False fails the job.
        std::function<bool(Card&)> Prepare;
    };

    /// False, with the job failed, when the card is wanted but does not load. A port that is off or has
    /// no link is no failure.
    bool Load(SbProcessingStep& step, const AuxiliaryPort& port, const Options& options = {})
    {
        return Open(step, port, CardAccess::Read, options.NoFile, [&](KajCardData& card) {
            Card& own = dynamic_cast<Card&>(card);
            return !options.Prepare || options.Prepare(own);
        });
    }

    const Card* Get() const { return static_cast<const Card*>(m_card); }
    const Card* operator->() const { return Get(); }
    const Card& operator*() const { return *Get(); }
};

/// A card that the step writes. Its file is checked when the job starts, so that no run is wasted, and is
/// not touched before Save. The copies must lock their changes to it.
template <std::derived_from<KajCardData> Card>
class OutputCard : public CardLink
{
public:
    /// As LinkedCard::Load, but a missing or empty file gives an empty card. A file that the card refuses,
    /// such as one of another kind, fails the job.
    bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const QString& noFile = NoFile)
    {
        return CardLink::Open(step, port, CardAccess::Edit, noFile,
                              [](KajCardData& card) { return dynamic_cast<Card*>(&card) != nullptr; });
    }

    /// For FinalizeJob, under WritesProducts. Keeps a backup; a failure fails the job.
    bool Save(SbProcessingStep& step) { return !m_card || m_card->SaveWithBackup() || step.FailJob(); }
    /// For EndOfData, once the rows stand as Save will write them: a card that cannot be written fails the
    /// job before any of its outputs is put in place. Touches no file.
    bool CanSave(SbProcessingStep& step) { return !m_card || m_card->CanSaveWithBackup() || step.FailJob(); }

    Card* operator->() const { return static_cast<Card*>(m_card); }
    Card& operator*() const { return *static_cast<Card*>(m_card); }
};

/// The parameter under which a flow records the file of the linked card step of a type code.
struct CardFileParameter
{
    int Code;
    QString Name;
};

/// Adds the file of each linked card step of those codes, relative to the project's survey folder, to the
/// step's parameters, as flows written for the step's dialogs hold them.
void AddCardFileParameters(const KajStep& step, std::initializer_list<CardFileParameter> entries,
                           StepParameterList& parameters);
