/*
 * Turns a sort order into the keys that SortList sorts by and the flag that it cuts records by. A
 * constant table gives each listed order one recipe for 2-D data and one for 3-D, and the
 * dataset's dimension picks between them. The recipe is handed out only once the dataset's header
 * ranges show that its required keys vary; otherwise the console gets the error and the caller
 * gets nothing.
 */
#include "voklib/segy/SortOrders.h"

#include <algorithm>
#include <array>

namespace {

using enum TraceHeaderKey;
using enum RecordFlag;

struct Recipe
{
    DataSortKeys Keys;
    // Keys whose range must hold more than one value; None entries are skipped. They are checked
    // in this order, so the first constant one is the one named in the error.
    std::array<TraceHeaderKey, 2> MustVary{};
};

struct OrderRecipes
{
    SortOrder Order;
    Recipe For2D;
    Recipe For3D;
    // Where set, 2-D data is refused before For2D is read, which is why For2D can stay empty
    // there.
    const char* ErrorFor2D = nullptr;
};

constexpr Recipe ByTraceNumber{{TraceNumber, None, None, None, OnEachTrace}};
constexpr Recipe ByFieldFile{{FieldFile, Channel, None, None, OnPrimary}, {FieldFile}};
constexpr Recipe ByInline{{CmpLine, CmpLocation, None, None, OnPrimary}, {CmpLine}};

// For example, Cmp sorts 2-D data by Cmp, then Offset, but 3-D data by CmpLine, CmpLocation, then
// Offset.
constexpr OrderRecipes Orders[] = {
    {SortOrder::TraceNumber, ByTraceNumber, ByTraceNumber},
    {SortOrder::Source,
     {{SourceLocation, Offset, None, None, OnPrimary}, {SourceLocation}},
     {{SourceLine, SourceLocation, Offset, None, OnSecondary}, {SourceLocation, SourceLine}}},
    {SortOrder::Receiver,
     {{ReceiverLocation, Offset, None, None, OnPrimary}, {ReceiverLocation}},
     {{ReceiverLine, ReceiverLocation, Offset, None, OnSecondary}, {ReceiverLocation, ReceiverLine}}},
    {SortOrder::Cmp,
     {{Cmp, Offset, None, None, OnPrimary}, {Cmp}},
     {{CmpLine, CmpLocation, Offset, None, OnSecondary}, {CmpLine, CmpLocation}}},
    {SortOrder::Section, {{Cmp, None, None, None, OnLastTrace}, {Cmp}}, ByInline},
    {SortOrder::Offset,
     {{Offset, Cmp, None, None, OnPrimary}, {Offset}},
     {{Offset, CmpLine, CmpLocation, None, OnPrimary}, {Offset}}},
    {SortOrder::FieldFile, ByFieldFile, ByFieldFile},
    {SortOrder::Inline, {}, ByInline, "Data must have 3-D geometry to be sorted by Inline."},
    {SortOrder::Crossline,
     {},
     {{CmpLocation, CmpLine, None, None, OnPrimary}, {CmpLocation}},
     "Data must have 3-D geometry to be sorted by Crossline."},
    {SortOrder::Attribute,
     {{Attribute, Cmp, None, None, OnPrimary}, {Attribute}},
     {{Attribute, CmpLine, CmpLocation, None, OnPrimary}, {Attribute}}},
    {SortOrder::CmpByTrace,
     {{Cmp, None, None, None, OnEachTrace}, {Cmp}},
     {{CmpLine, CmpLocation, None, None, OnEachTrace}, {CmpLine}}},
};

QString NameInErrors(TraceHeaderKey key)
{
    switch (key) {
    case Cmp: return "Cmp";
    case CmpLine: return "Inline";
    case CmpLocation: return "Crossline";
    case ReceiverLocation: return "Receiver location";
    default: return TraceHeaderKeyName(key);
    }
}

} // namespace

std::optional<DataSortKeys> SortKeysOf(SortOrder order, const DatasetDescription& dataset,
                                       VokConsole* console)
{
    const auto* recipes = std::ranges::find(Orders, order, &OrderRecipes::Order);
    // An order without a row takes the dataset's own keys, with no check of dimension or ranges.
    if (recipes == std::end(Orders))
        return dataset.SortKeys;
    if (!dataset.Is3D() && recipes->ErrorFor2D) {
        console->Error(recipes->ErrorFor2D, true);
        return std::nullopt;
    }

    const Recipe& recipe = dataset.Is3D() ? recipes->For3D : recipes->For2D;
    for (const TraceHeaderKey key : recipe.MustVary) {
        // One constant key is enough to refuse: a 3-D Source sort with SourceLine from 7 to 7
        // fails even if SourceLocation varies.
        if (key != None && dataset.Ranges[key].Minimum == dataset.Ranges[key].Maximum) {
            console->Error(QString("no min/max %1 numbers to sort by.").arg(NameInErrors(key)), true);
            return std::nullopt;
        }
    }
    return recipe.Keys;
}
