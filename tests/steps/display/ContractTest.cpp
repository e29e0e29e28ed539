/*
 * Gives STEP_CONTRACT the display steps and, for codes 411, 412 and 423 to 426, the reasons and
 * setting names by which a dialog's Ok changes, refuses or reads differently what the step held
 * before.
 */
#include "steps/display/DisplaySteps.h"
#include "support/contract/StepContract.h"

namespace {

// The dialog tests show the values meant: an unset minimum is 1e9, an unset maximum is -1e9, and
// an emptied count of locations becomes 1000.
const char* const EmptiedFields =
    "an emptied field stores the unset range or the default count of locations, as the dialog's page says";
const char* const FixedAxes =
    "Ok sets the axes to field file and channel, whose reference system is acquisition";
// Ok overwrites the axis keys whatever the step held: a QC map given keys 7 and 9 leaves its
// dialog with 1 and 2.
const QStringList FixedAxisSettings{"HorizontalAxisKey", "VerticalAxisKey", "ItsReferenceSystem"};

} // namespace

STEP_CONTRACT(RegisterDisplaySteps,
              {.Code = 411,
               .DialogChangesValues = "Ok takes the reference system from the axis keys: geographic for an "
                                      "easting or northing across, or an easting up the map"},
              {.Code = 412,
               .Parameters = {{"SendImageViaFtp", true}},
               .DialogJoinsValues = "Ok refuses signal-to-noise windows without their window files"},
              {.Code = 423,
               .DialogChangesValues = FixedAxes,
               .DialogSets = FixedAxisSettings,
               .DialogReadsOtherwise = EmptiedFields,
               .DialogEmptiedFields = {"HorizontalMinimum", "HorizontalMaximum", "VerticalMinimum",
                                       "VerticalMaximum", "NumberOfHorizontalLocations",
                                       "NumberOfVerticalLocations"}},
              {.Code = 424,
               .DialogChangesValues = FixedAxes,
               .DialogSets = FixedAxisSettings,
               .DialogReadsOtherwise = EmptiedFields},
              {.Code = 425,
               .DialogChangesValues = FixedAxes,
               .DialogSets = FixedAxisSettings,
               .DialogReadsOtherwise = EmptiedFields},
              {.Code = 426,
               .DialogChangesValues = FixedAxes,
               .DialogSets = FixedAxisSettings,
               .DialogReadsOtherwise = EmptiedFields});
