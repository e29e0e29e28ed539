/*
 * Opens the parameter dialog of the f-x median step, taking both layout and behaviour from
 * FxMedianForm.h.
 */
#include "steps/multichannel/FxMedianForm.h"
#include "steps/multichannel/SbFXMedianFilter.h"

class SbFXMedianFilterDlg : public FxMedianDialog
{
public:
    explicit SbFXMedianFilterDlg(SbFXMedianFilter& step) : FxMedianDialog(step, Ui::FxMedianForm(step)) {}
};

void SbFXMedianFilter::EditParameters() { SbFXMedianFilterDlg(*this).exec(); }
