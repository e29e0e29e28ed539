#include "steps/decon/SbSpecWhite.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// Replaces whatever the user has entered in the table.
void ShowDefaultBands(Controls& controls)
{
    const auto bands =
        SbSpecWhite::DefaultBands(controls.Value<int>("NumberOfBands"), controls.Value<int>("StartFrequency"),
                                  controls.Value<int>("EndFrequency"));
    for (int row = 0; const BandCorners& band : bands) {
        for (int column = 1;
             const double value : {band.LowCut, band.LowPass, band.HighPass, band.HighCut, 1.0})
            controls.SetCell("Table", row, column++, value);
        ++row;
    }
}

Form SbSpecWhiteUi(SbSpecWhite& step)
{
    return Column{
        Spin("NumberOfBands", "Number of bands", step.NumberOfBands)
            .Range(1, 10)
            .LabelNamed("NumBandsTx")
            .Tip("Enter the number of frequency bands.  Each trace is split inot this number of frquency "
                 "bands which are AGCed and then summed to create the output trace.")
            .OnChange(ShowDefaultBands),
        Number("AGCLength", "AGC length (ms)", step.AGCLength).Decimals(1),
        Spin("StartFrequency", "Start frequency (Hz)", step.StartFrequency)
            .Range(1, 1000)
            .LabelNamed("StartFreqTx")
            .OnChange(ShowDefaultBands),
        Spin("EndFrequency", "End frequency (Hz)", step.EndFrequency)
            .Range(1, 1000)
            .LabelNamed("EndFreqTx")
            .OnChange(ShowDefaultBands),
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
