/*
 * Builds the dialog for spectral whitening, whose table has one row of corner frequencies and a
 * weight for each band. Changing the band count or either frequency lays the bands out afresh
 * through SbSpecWhite::DefaultBands and overwrites the rows.
 */
#include "steps/decon/SbSpecWhite.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// Replaces whatever the user has entered in the table, with a layout of as many bands as it shows.
void ShowDefaultBands(Controls& controls)
{
    // The count may exceed the rows that the table shows, and the smaller of the two keeps SetCell
    // within them.
    const int count = std::min(controls.Value<int>("NumberOfBands"), controls.Value<int>("Table"));
    const auto bands = SbSpecWhite::DefaultBands(count, controls.Value<int>("StartFrequency"),
                                                 controls.Value<int>("EndFrequency"));
    for (int row = 0; const BandCorners& band : bands) {
        // Column 0 holds the row numbers, so values start at 1, in the order of the table's
        // columns below. With 3 bands from 5 to 90 Hz the first row becomes 4, 5, 30.5, 34.75 and
        // weight 1.
        for (int column = 1;
             const double value : {band.LowCut, band.LowPass, band.HighPass, band.HighCut, 1.0})
            controls.SetCell("Table", row, column++, value);
        ++row;
    }
}

// A new layout at other frequencies has as many bands as the table shows, also where a flow gave more.
void ShowDefaultBandsOfTable(Controls& controls)
{
    // Must come before the layout, which reads the count back and would otherwise fill too few
    // rows where the count is the smaller.
    if (const int rows = controls.Value<int>("Table"); controls.Value<int>("NumberOfBands") != rows)
        controls.SetValue("NumberOfBands", rows);
    ShowDefaultBands(controls);
}

// The band filters are designed from the table's rows, not from the two frequencies, which is why
// a change of frequency has to rewrite the rows.
Form SbSpecWhiteUi(SbSpecWhite& step)
{
    return Column{
        Spin("NumberOfBands", "Number of bands", step.NumberOfBands)
            .LabelNamed("NumBandsTx")
            .Tip("Enter the number of frequency bands.  Each trace is split inot this number of frquency "
                 "bands which are AGCed and then summed to create the output trace.")
            .OnChange(ShowDefaultBands),
        Number("AGCLength", "AGC length (ms)", step.AGCLength),
        Spin("StartFrequency", "Start frequency (Hz)", step.StartFrequency)
            .LabelNamed("StartFreqTx")
            .OnChange(ShowDefaultBandsOfTable),
        Spin("EndFrequency", "End frequency (Hz)", step.EndFrequency)
            .LabelNamed("EndFreqTx")
            .OnChange(ShowDefaultBandsOfTable),
        Table{"Table", RowNumbers("Operator"), NumberColumn(" Low cut ", step.LowCuts).Decimals(1),
              NumberColumn(" Low pass", step.LowPasses).Decimals(1),
              NumberColumn("High pass ", step.HighPasses).Decimals(1),
              NumberColumn("High cut", step.HighCuts).Decimals(1),
              NumberColumn("Weights", step.Weights).Decimals(1)}
            .CountedBy("NumberOfBands"),
    };
}

} // namespace Ui

class SbSpecWhiteDlg : public StepDialog
{
public:
    explicit SbSpecWhiteDlg(SbSpecWhite& step) : StepDialog(step, Ui::SbSpecWhiteUi(step)) {}
};

void SbSpecWhite::EditParameters() { SbSpecWhiteDlg(*this).exec(); }
