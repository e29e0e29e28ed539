#include "steps/kit/TrialValues.h"

#include "engine/SbProcessingStep.h"
#include "numerics/CheckedConversion.h"

int TrialValues::Count() const
{
    const float steps = (Last - First) / Increment;
    return numerics::truncate_to((Rule == Counting::OneMoreThenTruncated ? steps : std::trunc(steps)) + 1);
}

namespace {
constexpr int MostTrials = 100'000;
}

bool TrialValues::IsSound() const
{
    return Increment > 0 && Last >= First && Count() >= 1 && Count() <= MostTrials;
}

bool TrialValues::Check(SbProcessingStep& step, const QString& what) const
{
    constexpr int mostTrials = MostTrials;
    if (!step.IsPositive(QString("the %1 increment").arg(what), Increment))
        return false;
    if (Last < First || Count() < 1)
        return step.Refuse(QString("the %1 range from %2 to %3 is empty").arg(what).arg(First).arg(Last));
    return Count() <= mostTrials ||
           step.Refuse(QString("the %1 range has more than %2 values").arg(what).arg(mostTrials));
}
