// The dialogs of the two time-variant filters, which differ only in their columns.
#include "steps/filter/SbTVBandpass.h"
#include "steps/filter/SbTVButterworth.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
namespace {

// One fixed number fills this column in an added row, unlike the start times, which are worked out
// from the row above.
Form ValueColumn(const char* heading, std::vector<float>& values, double inNewRows)
{
    return NumberColumn(heading, values).Decimals(1).NewRows(inNewRows);
}

// `valueColumns` go between the row number and the start time, the columns that both steps share.
Form TimeVariantForm(SbTVFilter& step, const std::vector<Form>& valueColumns)
{
    const auto oneSecondPerRowAbove = [](std::span<const double> above, const Controls&) {
        // The row above is read at its first column, so RowNumbers has to stay in front in the
        // table below. A row added under row 3 gets 1000 * 3 = 3000 ms, which carries on the
        // step's default times of 0, 1000 and 2000.
        const double rowNumber = above.front();
        return 1000 * rowNumber;
    };
    // CountedBy refers to the spin by name, so the two "Filters" strings have to change together.
    return Column{
        Spin("Filters", "Number of filters to use", step.Filters)
            .LabelNamed("FiltersTxt")
            .Tip("Enter the number of filters to apply."),
        Number("FilterTaperLength", "Filter taper length (samples)", step.FilterTaperLength)
            .LabelNamed("FilterTaperLengthTxt")
            .Tip("Enter the length of the filter taper in samples. The longer the filters taper length, the "
                 "smoother the transition between adjacent filters."),
        Table{"Table", RowNumbers("Filter"), Form(valueColumns),
              NumberColumn("Start time\n(ms)", step.StartTimes).Decimals(2).NewRows(oneSecondPerRowAbove)}
            .CountedBy("Filters"),
    };
}

} // namespace

// The corners given to a new row rise from left to right: 5, 10, 60 and 90 Hz.
Form SbTVBandpassUi(SbTVBandpass& step)
{
    return TimeVariantForm(step, {ValueColumn("Low-cut\n(Hz)", step.LowCuts, 5),
                                  ValueColumn("Low-pass\n(Hz)", step.LowPasses, 10),
                                  ValueColumn("High-pass\n(Hz)", step.HighPasses, 60),
                                  ValueColumn("High-cut\n(Hz)", step.HighCuts, 90)});
}

// Each of the two corners has a slope of its own here. The 18 dB per octave of a new row is the
// slope of three Butterworth poles at 6 dB each.
Form SbTVButterworthUi(SbTVButterworth& step)
{
    return TimeVariantForm(step, {ValueColumn("Low-pass\n(Hz)", step.LowPasses, 5),
                                  ValueColumn("High-pass\n(Hz)", step.HighPasses, 90),
                                  ValueColumn("Low-rolloff\n(dB/oct)", step.LowRolloffs, 18),
                                  ValueColumn("High-rolloff\n(dB/oct)", step.HighRolloffs, 18)});
}

} // namespace Ui

class SbTVBandpassDlg : public StepDialog
{
public:
    explicit SbTVBandpassDlg(SbTVBandpass& step) : StepDialog(step, Ui::SbTVBandpassUi(step)) {}
};

class SbTVButterworthDlg : public StepDialog
{
public:
    explicit SbTVButterworthDlg(SbTVButterworth& step) : StepDialog(step, Ui::SbTVButterworthUi(step)) {}
};

// exec() returns only once the dialog is closed, so the temporary lives through the whole edit.
void SbTVBandpass::EditParameters() { SbTVBandpassDlg(*this).exec(); }

void SbTVButterworth::EditParameters() { SbTVButterworthDlg(*this).exec(); }
