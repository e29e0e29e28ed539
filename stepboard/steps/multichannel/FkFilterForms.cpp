/*
 * Builds the controls that the F-K filter dialogs have in common, each function returning one Form
 * bound to the values it is handed. Nothing is kept between calls. A control is tied to its check
 * box by the box's name, so the string in EnabledBy has to change together with the one in Check.
 */
#include "steps/multichannel/FkFilterForms.h"

namespace Ui {

Form FkFilterType(const NumberBinding& type)
{
    constexpr int Reject = 0, Pass = 1;
    return RadioGroup{"Filter type", type, Radio("RejectFilter", "Reject filter", Reject),
                      Radio("PassFilter", "Pass filter", Pass).Otherwise()}
        .Named("filterType");
}

Form FkTraceSpacing(Words label, const NumberBinding& specify, const NumberBinding& spacing)
{
    return Column{Check("SpecifyTraceSpacing", "Specify trace spacing", specify),
                  Number("TrueTraceSpacing", label, spacing)
                      .LabelNamed("TrueTraceSpacingTxt")
                      .EnabledBy("SpecifyTraceSpacing")};
}

Form FkTaperAndAgc(const NumberBinding& type, const NumberBinding& length, const NumberBinding& agc,
                   const NumberBinding& agcLength, const FkAgcNames& names)
{
    // The enumerators count from 0 in this order, and the numbers are what the binding holds. They
    // match the TaperType row of DescribeTaperAndAgc, so reordering them would give existing
    // values another meaning.
    enum { Hanning, Blackman, Hamming, None };
    return Column{
        RadioGroup{"Taper type", type, Radio("HanningType", "Hanning", Hanning).Otherwise(),
                   Radio("BlackmanType", "Blackman", Blackman), Radio("HammingType", "Hamming", Hamming),
                   Radio("NoTaperType", "No taper", None),
                   Number("TaperLength", "Taper length (samples)", length).LabelNamed("TaperLengthTxt")}
            .Named("taperType"),
        Group{"AGC window", Check("DoAGC", "Apply and remove AGC", agc),
              Number("AgcLength", "AGC operator length (ms)", agcLength)
                  .LabelNamed(names.LengthLabel)
                  .EnabledBy("DoAGC")}
            .Named(names.Group),
    };
}

} // namespace Ui
