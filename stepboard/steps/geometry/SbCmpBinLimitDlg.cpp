/*
 * Builds the form for the bin fold limit step and runs it as a dialog, with no logic beyond which
 * controls are enabled by others.
 */
#include "steps/geometry/SbCmpBinLimit.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
namespace {

// The text goes into the HTML unescaped, so a tip that contains an ampersand or angle bracket
// would be read as markup.
QString Rich(const QString& text) { return QString("<html><head/><body><p>%1</p></body></html>").arg(text); }

} // namespace

Form SbCmpBinLimitUi(SbCmpBinLimit& step)
{
    const char* const headerTip = "Specify which trace header values to check.";
    // The bin centre radio has no field: it starts selected when NearBin and OneTracePerOffset are
    // both off. The offset interval opens under the same two switches that make Describe check it.
    // The fold group closes with one trace per offset, since PrepareRecords uses neither the
    // maximum fold nor the non-flex switch in that case. The two header keys matter only while
    // alternative bin headers are read, so their group follows that check box.
    return Column{
        Group{
            "Trace selection method", FlagRadio("NearBin", "Nearest to within bin", step.NearBin),
            FlagRadio("NearCenter", "Nearest to bin center",
                      Initially(!step.NearBin && !step.OneTracePerOffset)),
            FlagRadio("OneTracePerOffset", "One trace per offset interval", step.OneTracePerOffset),
            Check("OverrideOffsetInterval", "Override offset interval", step.OverrideOffsetInterval)
                .EnabledBy("OneTracePerOffset")
                .Tip(Rich("If checked, the offset interval specified here will be used in place of the group "
                          "interval from the geometry set-up.")),
            Number("OffsetInterval", "", step.OffsetInterval)
                .EnabledBy("OneTracePerOffset")
                .EnabledBy("OverrideOffsetInterval")
                .Tip(Rich("Specify the offset interval to use."))}
            .Named("TraceSelectionGroup"),
        Group{"CMP maximum fold",
              Number("MaximumFold", "Maximum traces per bin", step.MaximumFold)
                  .LabelNamed("MaximumFoldTxt")
                  .Tip(Rich("Specify the [nominal] maximum traces per bin to be output.")),
              Check("RemoveNonFlex", "Allow removal of non-flex traces", step.RemoveNonFlex)
                  .Tip(Rich(
                      "If checked, traces with mid-points within a bin will be removed if necessary to "
                      "maintain the selected maximum fold. If not checked, these traces will not be removed, "
                      "even if specified maximum fold is exceeded."))}
            .Named("CmpFoldGroup")
            .DisabledBy("OneTracePerOffset"),
        Check("Debug", "Diagnostic print", step.Debug),
        Check("GetUserBinHeaders", "Read alternative trace bin headers", step.GetUserBinHeaders),
        Group{"",
              Combo("UserLineHeader", "CMP Line", step.UserLineHeader, HeaderKeys())
                  .LabelNamed("UserLineHeaderTxt")
                  .Tip(Rich(headerTip)),
              Combo("UserLocHeader", "CMP Location", step.UserLocHeader, HeaderKeys())
                  .LabelNamed("UserLocHeaderTxt")
                  .Tip(Rich(headerTip))}
            .Named("UserBinHeaderBox")
            .EnabledBy("GetUserBinHeaders"),
    };
}

} // namespace Ui

class SbCmpBinLimitDlg : public StepDialog
{
public:
    // Keeps to the base dialog's behaviour and, unlike the CMP binning dialog, tests nothing on
    // opening.
    explicit SbCmpBinLimitDlg(SbCmpBinLimit& step) : StepDialog(step, Ui::SbCmpBinLimitUi(step)) {}
};

// Blocks until the dialog is closed, so the form's references to this step stay valid while it is
// in use.
void SbCmpBinLimit::EditParameters() { SbCmpBinLimitDlg(*this).exec(); }
