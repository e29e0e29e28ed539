// The groups that the dialogs of the velocity and eta scans share, beyond those of all moveout steps.
#pragma once

#include "widgets/form/Form.h"

class EtaScanStep;
class VelocityScanStep;

namespace Ui {

inline constexpr const char* FirstLineTip = "Enter the first CMP line on which panels are made.";
inline constexpr const char* LastLineTip = "Enter the last CMP line on which panels are made.";
inline constexpr const char* LineIncrementTip = "Enter the step between the analysed CMP lines.";
inline constexpr const char* FirstLocationTip = "Enter the centre of the first analysis panel on each line.";
inline constexpr const char* LastLocationTip = "Enter the centre of the last analysis panel on each line.";
inline constexpr const char* LocationIncrementTip = "Enter the step between the centres of the panels.";
inline constexpr const char* LocationsPerAnalysisTip =
    "Enter the number of CMP locations in each analysis panel.";

Form VelocityRangeGroup(VelocityScanStep& step);
Form SemblanceWindowGroup(float& length);
/// Its three check boxes do not exclude each other.
Form ReferenceVelocityGroup(EtaScanStep& step, bool offersSeismicVelocity);

} // namespace Ui
