// The cards of static corrections, in milliseconds: one for each CMP, receiver, source, field file or trace.
// A static holds only where it is listed; anywhere else it is 0. Whatever layout they are read with, these
// cards are written in the default columns, in which processing steps read them.
#pragma once

#include "voklib/cards/StationListCard.h"
#include "voklib/cards/StationStatic.h"

#include <utility>

class StaticCard : public StationListCard
{
public:
    float StaticForKeys(int line, int location) const { return ValueAt(line, location).value_or(0); }

    /// Replaces the row of the same station. Each call passes over the whole card: add many at once.
    void AddStaticRecords(std::span<const StationStatic> records);
    void AddStaticRecord(const StationStatic& record) { AddStaticRecords({&record, 1}); }

protected:
    /// `stations` is one of the four types that name a sort of static.
    StaticCard(VokConsole* console, QString fileName, CardColumnLayout layout, AuxiliaryType stations);
};

class CmpStaticCard : public StaticCard
{
public:
    CmpStaticCard(VokConsole* console, QString fileName,
                  CardColumnLayout layout = CardColumnLayout().SetStaticsDefaults())
        : StaticCard(console, std::move(fileName), std::move(layout), AuxiliaryType::CmpStatics)
    {}
};

class ReceiverStaticCard : public StaticCard
{
public:
    ReceiverStaticCard(VokConsole* console, QString fileName,
                       CardColumnLayout layout = CardColumnLayout().SetStaticsDefaults())
        : StaticCard(console, std::move(fileName), std::move(layout), AuxiliaryType::ReceiverStatics)
    {}
};

class SourceStaticCard : public StaticCard
{
public:
    SourceStaticCard(VokConsole* console, QString fileName,
                     CardColumnLayout layout = CardColumnLayout().SetStaticsDefaults())
        : StaticCard(console, std::move(fileName), std::move(layout), AuxiliaryType::SourceStatics)
    {}
};

/// Its stations are the field files of each source line. It writes their coordinates as 0.
class FieldFileStaticCard : public StaticCard
{
public:
    FieldFileStaticCard(VokConsole* console, QString fileName,
                        CardColumnLayout layout = CardColumnLayout().SetStaticsDefaults())
        : StaticCard(console, std::move(fileName), std::move(layout), AuxiliaryType::FieldFileStatics)
    {}

    /// From the lowest line that lists the field file.
    float StaticForSecondKey(int fieldFile) const;

    void BuildFunctionIndex() override;

private:
    void WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const override;

    /// Each row's field file and place, sorted.
    std::vector<std::pair<int, int>> m_byFieldFile;
};

/// One list, in the order of the trace indexes.
class UniqueTraceIdStaticCard : public KajCardData
{
public:
    UniqueTraceIdStaticCard(VokConsole* console, QString fileName,
                            CardColumnLayout layout = CardColumnLayout().SetTraceStaticsDefaults());

    float StaticForKey(int traceIndex) const;
    /// For many traces, give AddPicks the rows of SeismicPick::FromTraceStatic.
    void AddTraceStatic(int traceIndex, double staticTime);

private:
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;
};
