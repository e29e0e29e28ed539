/*
 * Opens the f-x-y median step's parameter dialog on the form that FxMedianForm makes, and warns
 * once values are stored that output to a seismic file must follow directly.
 */
#include "steps/multichannel/FxMedianForm.h"
#include "steps/multichannel/SbFXYMedianFilter.h"

class SbFXYMedianFilterDlg : public FxMedianDialog
{
public:
    explicit SbFXYMedianFilterDlg(SbFXYMedianFilter& step)
        : FxMedianDialog(step, Ui::FxMedianForm(step)), m_step(step)
    {}

private:
    void AfterStoring() override
    {
        m_step.Console()->Warning(
            "Please ensure this process is followed immediately by data output to a Seismic File! \n", true);
    }

    SbFXYMedianFilter& m_step;
};

void SbFXYMedianFilter::EditParameters() { SbFXYMedianFilterDlg(*this).exec(); }
