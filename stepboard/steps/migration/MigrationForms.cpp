/*
 * Builds the dialog rows for the summation limits and the binding that shows seconds as
 * milliseconds; both work on references to the step's own members, which must outlive the form.
 */
#include "steps/migration/MigrationForms.h"

namespace Ui {

NumberBinding Milliseconds(float& seconds)
{
    // 0.5 s is shown as 500, and an entry of 250 is stored as 0.25.
    return {[&seconds] { return seconds * 1000; }, [&seconds](float value) { seconds = value / 1000; }};
}

Form SummationLimitRows(const SummationLimits& limits, const QString& unit, bool enableValues,
                        std::initializer_list<Form> more)
{
    // Without `enableValues` a value stays editable even while its check box is off.
    const auto value = [enableValues](const char* name, float& member, const char* check) {
        const Form field = Number(name, "", member);
        return enableValues ? field.EnabledBy(check) : field;
    };
    std::vector<Form> rows{
        Row{Check("LimitDip", "Limit operator dip", limits.LimitDip),
            value("LimitDipValue", limits.LimitDipValue, "LimitDip")},
        Row{Check("MinOffset", "Minimum Offset" + unit, limits.MinOffset),
            value("MinOffsetValue", limits.MinOffsetValue, "MinOffset")},
        Row{Check("MaxOffset", "Maximum Offset" + unit, limits.MaxOffset),
            value("MaxOffsetValue", limits.MaxOffsetValue, "MaxOffset")},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return Grid{Form(rows)};
}

} // namespace Ui
