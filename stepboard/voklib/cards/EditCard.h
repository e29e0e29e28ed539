// The lists of single traces: those to kill, to reverse and to select. A list has no functions. Its rows
// stay in the order of the file, with the field file as key 1 and the channel as key 2.
#pragma once

#include "voklib/cards/KajCardData.h"

class EditCard : public KajCardData
{
public:
    /// The rows with the trace indexes of the record's traces, each with its trace's place in the record
    /// as TraceNumber.
    std::vector<SeismicPick> PicksAtTrace(const SeismicRecord& record) const override;

    /// These two know a row by its trace index, field file and channel, and write the file in any case.
    bool DeletePick(const SeismicPick& pick) override;
    bool ReplacePick(const SeismicPick& oldPick, SeismicPick newPick) override;
    void BuildFunctionIndex() override;

protected:
    EditCard(VokConsole* console, QString fileName, const CardTexts& texts, CardColumnLayout layout);

private:
    int ReadFunctionCount(ColumnReader& reader) override { return reader.Integer(reader.Line()); }
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;
    /// Replaces the row with the same trace index, or goes before the first with a larger one.
    void PlacePick(SeismicPick pick) override;

    std::optional<int> FindTraceIndex(int traceIndex) const;
    std::vector<SeismicPick>::iterator FindTrace(const SeismicPick& pick);

    /// The places of the rows, sorted by trace index.
    std::vector<int> m_byTraceIndex;
};

class TraceKillCard : public EditCard
{
public:
    TraceKillCard(VokConsole* console, QString fileName,
                  CardColumnLayout layout = CardColumnLayout().SetTraceEditDefaults());
};

class TraceReversalCard : public EditCard
{
public:
    TraceReversalCard(VokConsole* console, QString fileName,
                      CardColumnLayout layout = CardColumnLayout().SetTraceEditDefaults());
};

class TraceSelectCard : public EditCard
{
public:
    TraceSelectCard(VokConsole* console, QString fileName,
                    CardColumnLayout layout = CardColumnLayout().SetTraceEditDefaults());
};
