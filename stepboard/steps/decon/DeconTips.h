// Tool tips that several of the family's dialogs show.
#pragma once

inline constexpr const char* ReverseOperatorTip =
    "If checked, a maximum phase filter will also be calculated, applied and matched and summed with the "
    "minimum phase filtered data to give a zero phase balanced wavelet.";
