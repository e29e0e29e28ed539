// The card over a file of horizon picks. It checks the file and lists its horizons, but has no rows: it
// writes the lines back as it read them.
#pragma once

#include "voklib/cards/KajCardData.h"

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

    HorizonCard(VokConsole* console, QString fileName,
                CardColumnLayout layout = CardColumnLayout().SetHorizonDefaults());

    /// In the order of the file.
    const std::vector<Horizon>& Horizons() const { return m_horizons; }

    void ClearRows() override;
    /// These two have nothing to do.
    bool DeletePick(const SeismicPick&) override { return true; }
    bool ReplacePick(const SeismicPick&, SeismicPick) override { return true; }

private:
    bool ReadContents(ColumnReader& reader) override;
    int ReadFunctionCount(ColumnReader& reader) override { return reader.Integer(reader.Line()); }
    int ReadFunctionLine(ColumnReader& reader, SeismicPick& function) override;
    void ReadValueLine(ColumnReader&, SeismicPick) override {}
    void WriteContents(ColumnWriter& writer) const override;

    std::vector<Horizon> m_horizons;
    std::vector<std::string> m_lines;
};
