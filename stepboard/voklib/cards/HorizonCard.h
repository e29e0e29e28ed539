// The card over a file of horizon picks. It checks the file and lists its horizons with their picks, but
// has no rows: it writes the lines back as it read them.
#pragma once

#include "voklib/cards/KajCardData.h"

#include <span>
#include <string>

class HorizonCard : public KajCardData
{
public:
    struct Horizon
    {
        int Number = 0;
        QString Name; ///< With the blanks of its columns.
        int PickCount = 0;
    };

    struct Pick
    {
        int CmpLine = 0;
        double CmpLocation = 0;
        double Time = 0; ///< Milliseconds.
    };

    HorizonCard(VokConsole* console, QString fileName,
                CardColumnLayout layout = CardColumnLayout().SetHorizonDefaults());

    /// In the order of the file.
    const std::vector<Horizon>& Horizons() const { return m_horizons; }
    /// Those of one horizon, counted from 0, in the order of the file.
    std::span<const Pick> PicksOf(int horizon) const;

    void ClearRows() override;
    /// These two have nothing to do.
    bool DeletePick(const SeismicPick&) override { return true; }
    bool ReplacePick(const SeismicPick&, SeismicPick) override { return true; }

private:
    bool ReadContents(ColumnReader& reader) override;
    int ReadFunctionCount(ColumnReader& reader) override { return reader.Integer(reader.Line()); }
    int ReadFunctionLine(ColumnReader& reader, SeismicPick& function) override;
    void ReadValueLine(ColumnReader& reader, SeismicPick) override;
    void WriteContents(ColumnWriter& writer) const override;

    std::vector<Horizon> m_horizons;
    std::vector<std::vector<Pick>> m_picks; ///< One list a horizon.
    std::vector<std::string> m_lines;
};
