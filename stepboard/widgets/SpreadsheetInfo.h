// Asks for the sort keys of a sheet, which is one function of a card, and for their values. It opens on
// the card's own, gives back unchanged whatever the user leaves alone, and changes nothing itself.
#pragma once

#include "voklib/seismic/DataSortKeys.h"
#include "widgets/form/FormDialog.h"

class KajCardData;

/// What the functions of a card hold. Only for a velocity card can the user change it.
struct FunctionKind
{
    int VelocityType = 2; ///< 0 interval, 1 average, 2 RMS. Any other code is kept.
    bool InDepth = false;
};

class SpreadsheetInfo : public FormDialog
{
public:
    enum class Mode { AddSheet = 0, EditKeys = 1 };

    SpreadsheetInfo(const KajCardData& card, Mode mode, FunctionKind kind, QWidget* parent = nullptr);

    DataSortKeys SortKeys() const;
    /// 0 for a key that the card does not use.
    double PrimaryValue() const { return Value("PrimaryValue"); }
    double SecondaryValue() const { return Value("SecondaryValue"); }
    int OutputVelocityType() const { return Value<int>("OutputVelocityTypeBox"); }
    bool IsDepthDomain() const { return IsOn("OutputVerticalTypeBox"); }

    int RowsToAdd = 0;

private:
    void AfterStoring() override { RowsToAdd = TextOf("Rows").toInt(); }

    DataSortKeys m_proposedKeys;
};
