/*
 * Counts the values of a trial range and checks that the range is neither empty nor too long. The
 * increment is tested before Count, which divides by it.
 */
#include "steps/kit/TrialValues.h"

#include "engine/SbProcessingStep.h"
#include "numerics/CheckedConversion.h"

int TrialValues::Count() const
{
    const float steps = (Last - First) / Increment;
    // From 1500 to 3000 by 100 there are 15 steps and 16 values. The rules part where rounding
    // matters: 3.9999998 steps truncate to 3 and give 4 values, but adding 1 first rounds to 5 in
    // single precision and gives 5.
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
    const auto [firstRow, lastRow, incrementRow] = Rows;
    if (!step.IsPositive(incrementRow, Increment))
        return false;
    if (Last < First || Count() < 1)
        return step.Refuse(QString("%1 must be at least %2, at %3, not %4: the %5 range is empty")
                               .arg(lastRow, firstRow)
                               .arg(First)
                               .arg(Last)
                               .arg(what));
    return Count() <= mostTrials ||
           step.Refuse(QString("the %1 range from %2 %3 to %4 %5 in steps of %6 %7 has more than %8 values")
                           .arg(what, firstRow)
                           .arg(First)
                           .arg(lastRow)
                           .arg(Last)
                           .arg(incrementRow)
                           .arg(Increment)
                           .arg(mostTrials));
}
