// The groups that the dialogs of the moveout and scan steps have in common. Where the dialogs name a control
// differently, the name is an argument.
#pragma once

#include "steps/kit/MoveoutKernel.h"
#include "widgets/form/Form.h"

namespace Ui {

// ---- Mutes ------------------------------------------------------------------------------------------

inline constexpr const char* StretchPercentageTip =
    "Enter the stretch mute percentage. The smaller the percent the more severe the mute function.";

Number StretchPercentage(Words name, const NumberBinding& percent);
Number MuteTaperLength(Words name, const NumberBinding& samples);
/// The check box "ApplyStretchMute".
Form StretchMuteSwitch(bool& on);
/// The two fields above, under the rule of that box.
Form StretchMuteFields(const Form& percentage, const Form& taperLength);
/// The same for a moveout step. It shows whole numbers with decimals.
Form StretchMuteFields(MoveoutParameters& moveout);
Form CardMuteSwitch(Words name, AuxiliaryPort& port);
Form MuteGroup(const Column& controls);
/// The whole group of a scan step.
Form ScanMuteGroup(AuxiliaryPort& port, MoveoutParameters& moveout);

// ---- Interpolation and amplitudes -------------------------------------------------------------------

Form InterpolationGroup(Words linearName, Words quadraticName, numerics::MoveoutInterpolation& type);
/// For a step with a flag for each; the names are those of the flags. `suffix` follows either text.
Form InterpolationGroup(bool& useLinear, bool& useQuadratic, const QString& suffix = {});

/// Holds Radios of a ScanAmplitudes, or FlagRadios, with these texts.
Form AmplitudeGroup(const Column& buttons);
inline constexpr const char* TrueAmplitudeText = "Use true amplitude traces";
inline constexpr const char* RelativeAmplitudeText = "Use relative amplitude traces";
inline constexpr const char* RmsBalancedText = "Use RMS balanced traces";

// ---- Sources of a velocity, eta or gamma function ---------------------------------------------------

/// The check boxes "UseCard<Quantity>", "UseSeismic<Quantity>" and "UseConstant<Quantity>", of which one at
/// most is on. Switching the card off chooses the constant.
Form OneSourceOf(const QString& quantity, const Form& cardBox, const Form& seismicBox,
                 const Form& constantBox);
/// The same with the usual texts.
Form SourceChecks(const QString& quantity, AuxiliaryPort& cardPort, bool& useSeismic, bool& useConstant);
Form VelocityScalar(Words label, float& scalar);
Form InverseMoveoutSwitch(Words text, bool& on);

} // namespace Ui
