// Trim Statics on records of other shapes and starts against the same records padded by hand in time. Its
// window, widened by the largest static, lies whole inside the trace, which its page says; these windows lie
// well inside every record.
#include "steps/statics/SbTrimStatics.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

namespace {

struct TrimRow
{
    const char* Name;
    float WinStart; ///< ms after the record's first sample
    float WinLength;
    float MaxStatic;
};

const TrimRow TrimRows[] = {
    {"a window of 500 ms, 100 ms into the record, statics to 8 ms", 100, 500, 8},
    {"a window of 800 ms, 1000 ms into the record, statics to 20 ms", 1000, 800, 20},
};

} // namespace

TEST(TrimStatics, GivesWhatTheRecordPaddedInTimeGivesAtAnyStart)
{
    for (const TrimRow& row : TrimRows) {
        for (const PanelRecordShape& shape : CrossedShapes({17})) {
            SCOPED_TRACE(std::string(row.Name) + ", " + ShapeText(shape));
            const Settings settings{{"WinStart", shape.Start + row.WinStart},
                                    {"WinLength", row.WinLength},
                                    {"MaxStatic", row.MaxStatic}};
            ExpectAsPadded<SbTrimStatics>(shape, PaddingOf(shape, 0, 500, 500), settings);
        }
    }
}
