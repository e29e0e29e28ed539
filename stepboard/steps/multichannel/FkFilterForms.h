// The parts that the dialogs of the two F-K filters share: the filter type, the trace spacing, and the
// taper with the AGC. Both steps keep these in members of the same names and kinds.
#pragma once

#include "widgets/form/Form.h"

namespace Ui {

/// Reject (0) or pass (1).
Form FkFilterType(const NumberBinding& type);
Form FkTraceSpacing(Words label, const NumberBinding& specify, const NumberBinding& spacing);

/// The names that the taper and AGC controls have in each dialog.
struct FkAgcNames
{
    Words Group;
    Words LengthLabel;
};

/// Hanning (0), Blackman (1), Hamming (2) or no taper (3), and its length; the AGC and its length.
Form FkTaperAndAgc(const NumberBinding& type, const NumberBinding& length, const NumberBinding& agc,
                   const NumberBinding& agcLength, const FkAgcNames& names);

} // namespace Ui
