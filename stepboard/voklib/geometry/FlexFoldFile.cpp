// The ASCII fold file of a flex locations file: the map position and the fold of every bin of a grid of lines
// and locations.
#include "base/FileWriting.h"
#include "numerics/CheckedConversion.h"
#include "voklib/geometry/FlexLocations.h"

#include <QDateTime>

#include <cmath>

namespace {

#ifdef Q_OS_WIN
constexpr const char* LineEnd = "\r\n";
#else
constexpr const char* LineEnd = "\n";
#endif

// Equals 67,108,864 cells, which is 256 MiB of counts when an int has four bytes.
constexpr double MostFoldCells = 1 << 26;

struct FoldGrid
{
    int Rows = 0;
    int Columns = 0;
};

// The grid of the settings, or nothing when a step is below 1 or the grid exceeds MostFoldCells.
// The step test must come first because both steps are divisors.
std::optional<FoldGrid> FoldGridOf(const FoldFileSettings& settings)
{
    if (settings.FoldLineStep < 1 || settings.FoldLocationStep < 1)
        return std::nullopt;
    const int rows = (settings.LastFoldFileLine - settings.FirstFoldFileLine) / settings.FoldLineStep + 1;
    // Adding 1.5 before the cut rounds the quotient to the nearest whole number and counts the
    // first column. Locations 1 to 10 by 1 give 10.5, so 10 columns, and a quotient of 8.9999
    // still gives 10.
    const double columns = (settings.LastFoldFileLocation - settings.FirstFoldFileLocation) /
                               static_cast<float>(settings.FoldLocationStep) +
                           1.5F;
    const FoldGrid grid{std::max(rows, 0), columns >= 1 ? numerics::truncate_to(columns) : 0};
    // Multiplied as doubles, since the product of two large ints could overflow before the
    // comparison.
    if (static_cast<double>(grid.Rows) * grid.Columns > MostFoldCells)
        return std::nullopt;
    return grid;
}

std::vector<std::vector<int>> EmptyCounts(const FoldGrid& grid)
{
    return {static_cast<std::size_t>(grid.Rows), std::vector<int>(static_cast<std::size_t>(grid.Columns), 0)};
}

/// The cell of a record, if it lies on the grid.
std::optional<std::pair<int, int>> FoldCell(const FlexRecord& record, const FoldFileSettings& settings,
                                            const FoldGrid& grid)
{
    // Without flex, a trace counts once, in its own bin.
    if (!settings.UseFlex && record.FlexFlag != 0)
        return std::nullopt;
    // With flex the record counts in the bin it was assigned to, otherwise in the trace's own bin.
    const float line = static_cast<float>(settings.UseFlex ? record.BinLine : record.CmpLine);
    const float location = settings.UseFlex ? record.BinLocation : record.CmpLocation;
    const int row = numerics::truncate_to((line - static_cast<float>(settings.FirstFoldFileLine)) /
                                          static_cast<float>(settings.FoldLineStep));
    const int column = numerics::truncate_to((location - settings.FirstFoldFileLocation) /
                                             static_cast<float>(settings.FoldLocationStep));
    if (row < 0 || row >= grid.Rows || column < 0 || column >= grid.Columns)
        return std::nullopt;
    return std::pair(row, column);
}

} // namespace

QString FlexLocations::FlexDescription() const
{
    const auto whole = [](float value) { return QString::number(numerics::truncate_to(value)); };
    const FlexFileInfo& info = FileInfo;
    QString description;
    // Either percentage above 0 brings in both, so the numbers keep their places: 50 and 0 give
    // "50_0_%_flex". With all four at 0 the description is empty.
    if (info.InlineBinFlexPcent > 0 || info.CrosslineBinFlexPcent > 0)
        description += whole(info.InlineBinFlexPcent) + "_" + whole(info.CrosslineBinFlexPcent) + "_%_flex";
    if (info.InlineOffsetPcentFlex > 0 || info.CrosslineOffsetPcentFlex > 0) {
        description +=
            whole(info.InlineOffsetPcentFlex) + "_" + whole(info.CrosslineOffsetPcentFlex) + "_%_offset_flex";
    }
    return description;
}

QString FlexLocations::DefaultFoldFileName(const FoldFileSettings& settings) const
{
    QString name = settings.UseFlex ? "cmp_flex-binned_(" + FlexDescription() + ")" : "cmp-binned_";
    if (settings.OneTracePerOffset)
        name += QString("_(offset_interval_%1)").arg(settings.OffsetInterval, 0, 'g');
    else if (settings.MaximumFold >= 1)
        name += QString("_(max_fold_%1)").arg(settings.MaximumFold);
    if (settings.SpecifyFoldFileLinesRange)
        name += QString("_Ln_%1-%2").arg(settings.FirstFoldFileLine).arg(settings.LastFoldFileLine);
    if (settings.SpecifyFoldFileLocationsRange) {
        name += QString("_Loc_%1-%2")
                    .arg(settings.FirstFoldFileLocation, 0, 'g')
                    .arg(settings.LastFoldFileLocation, 0, 'g');
    }
    return name;
}

std::optional<std::array<double, 6>> FlexLocations::GridTransform() const
{
    const FlexFileInfo& info = FileInfo;
    // Both increments are divisors below.
    if (info.CrosslineIncrement == 0 || info.InlineIncrement == 0)
        return std::nullopt;
    // The numbers name the centres of the bins, and a corner origin lies half a bin before the first.
    double p0 = info.FirstInline;
    double q0 = info.FirstCrossline;
    if (info.BinDefinition > 0) {
        q0 -= 0.5;
        if (info.SurveyDimension != static_cast<int>(SurveyType::TwoD))
            p0 -= 0.5;
    }
    // Ground distance for one step of the line number. Lines lie side by side across the survey,
    // hence the cross-line bin size: 50 with a line increment of 2 gives 25. The next value does
    // the same for locations.
    const double a = static_cast<double>(info.CrosslineBinSize) / info.InlineIncrement;
    const double b = static_cast<double>(info.InlineBinSize) / info.CrosslineIncrement;
    const double s = info.InlineSine;
    const double k = info.InlineCosine;
    const double x0 = info.OriginEasting;
    const double y0 = info.OriginNorthing;
    return std::array<double, 6>{a * k, -b * s, b * q0 * s - a * p0 * k + x0,
                                 a * s, b * k,  y0 - (a * p0 * s + b * q0 * k)};
}

// Counts every record that falls on the grid. The records must be in memory and FoldGridOf must
// accept the settings, because its result is used unchecked; MakeFoldFile sees to both.
std::vector<std::vector<int>> FlexLocations::CountFold(const FoldFileSettings& settings) const
{
    const FoldGrid grid = *FoldGridOf(settings);
    std::vector<std::vector<int>> counts = EmptyCounts(grid);
    VokConsole& console = FlexConsole();
    console.InitProgress("Sorting flex file records...", 100, false);
    // At least 1, since with fewer than 100 records the quotient is 0 and the remainder below
    // would divide by zero.
    const std::size_t progressStep = std::max<std::size_t>(m_records.size() / 100, 1);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (const auto cell = FoldCell(*m_records[i], settings, grid))
            ++counts[static_cast<std::size_t>(cell->first)][static_cast<std::size_t>(cell->second)];
        if (i % progressStep == 0)
            console.UpdateProgress(static_cast<int>(i / progressStep));
    }
    // The cap is applied to the finished counts, so 75 records under a maximum of 60 become 60. A
    // maximum below 1 leaves them as they are.
    if (settings.MaximumFold >= 1) {
        for (std::vector<int>& row : counts) {
            for (int& count : row)
                count = std::min(count, settings.MaximumFold);
        }
    }
    return counts;
}

// The fold of a bin is here the number of different offset intervals found in it. Needs the same
// preparation as CountFold, and also an interval above 0, which MakeFoldFile checks.
std::vector<std::vector<int>> FlexLocations::CountOffsetFold(const FoldFileSettings& settings) const
{
    const FoldGrid grid = *FoldGridOf(settings);
    std::vector<std::vector<int>> counts = EmptyCounts(grid);
    VokConsole& console = FlexConsole();
    console.InitProgress("Sorting flex file records...", 100, false);

    // Each bin counts the intervals that its records occupy, however far out they lie.
    struct Occupied
    {
        int Row;
        int Column;
        int Interval;
        // Compares row, column and interval in the order of declaration and supplies the equality
        // that unique needs.
        auto operator<=>(const Occupied&) const = default;
    };
    std::vector<Occupied> occupied;
    occupied.reserve(m_records.size());
    for (const FlexRecord* record : m_records) {
        if (const auto cell = FoldCell(*record, settings, grid)) {
            // With an interval of 50, offsets 110 and 140 both give interval 2 and count once in a
            // bin, while 160 gives 3 and adds another.
            occupied.push_back(
                {cell->first, cell->second, numerics::truncate_to(record->Offset / settings.OffsetInterval)});
        }
    }
    // Sorting brings equal entries together; unique drops only neighbouring repeats.
    std::ranges::sort(occupied);
    // The returned range runs from the new end to the old one, and that leftover tail is erased.
    const auto [end, last] = std::ranges::unique(occupied);
    occupied.erase(end, last);

    console.InitProgress("Summing offsets per bin...", grid.Rows, false);
    for (const Occupied& each : occupied)
        ++counts[static_cast<std::size_t>(each.Row)][static_cast<std::size_t>(each.Column)];
    console.UpdateProgress(grid.Rows);
    return counts;
}

void FlexLocations::MakeFoldFile(const QString& foldPath, const FoldFileSettings& settings)
{
    VokConsole& console = FlexConsole();
    const auto write = [&](const QByteArray& text) {
        if (const FileResult written = ReplaceFile(foldPath, text); !written)
            Fail("The ASCII Fold File could not be opened!\n" + Printable(foldPath) + ": " + written.Reason);
    };
    if (foldPath.isEmpty()) {
        Fail("The ASCII Fold File could not be opened!");
        return;
    }
    // Written as a negation so that a NaN is refused as well.
    if (settings.OneTracePerOffset && !(settings.OffsetInterval > 0)) {
        Fail(QString("The offset interval of the fold file must be above 0, not %1.")
                 .arg(settings.OffsetInterval, 0, 'g'));
        return;
    }

    // Stays empty when the flex file does not open; the text then consists of the two heading
    // lines.
    std::vector<std::vector<int>> counts;
    if (OpenExisting(FlexFileName())) {
        // The count is tested first, so ReadRecords is not called for a file without records.
        if (FileHeader.RecordCount < 1 || !ReadRecords()) {
            Fail(FileHeader.RecordCount < 1 ? "The flex file contains no data.  Please remake the file."
                                            : "Data records could not be read.  Please remake the file.");
            CloseStream();
            // Replaces the fold file with an empty one, so no earlier fold remains under that
            // name. The grid failure below returns without touching the file.
            write({});
            return;
        }
        // Must precede the counting, since both counting methods use the grid without a test and
        // the loop below does the same with the transform.
        if (!FoldGridOf(settings) || !GridTransform()) {
            Fail(
                QString(
                    "The fold file cannot be laid out over lines %1 to %2 by %3 and locations %4 to %5 by %6.")
                    .arg(settings.FirstFoldFileLine)
                    .arg(settings.LastFoldFileLine)
                    .arg(settings.FoldLineStep)
                    .arg(settings.FirstFoldFileLocation)
                    .arg(settings.LastFoldFileLocation)
                    .arg(settings.FoldLocationStep));
            CloseStream();
            return;
        }
        counts = settings.OneTracePerOffset ? CountOffsetFold(settings) : CountFold(settings);
    }
    CloseStream();
    console.Message(" ");
    console.ClearProgress();

    QString title =
        settings.UseFlex ? "KAJ Flex Fold (" + FlexDescription() + ")" : "KAJ Fold (No flex traces)";
    if (settings.OneTracePerOffset)
        title += QString(" (OneTracePerOffset - offset interval %1)").arg(settings.OffsetInterval, 0, 'g', 6);
    QString text = title +
                   " from Flex File - Created on :" + QDateTime::currentDateTime().toString(Qt::TextDate) +
                   LineEnd + "CMPLINE CMPLOC          X            Y         FOLD" + LineEnd;

    console.InitProgress("Building ASCII fold file...", static_cast<int>(counts.size()), false);
    // May hold nothing when the flex file did not open, but counts then has no rows and the value
    // is not used.
    const std::optional<std::array<double, 6>> transform = GridTransform();
    for (std::size_t row = 0; row < counts.size(); ++row) {
        const int line = settings.FirstFoldFileLine + static_cast<int>(row) * settings.FoldLineStep;
        for (std::size_t column = 0; column < counts[row].size(); ++column) {
            // Bins without a trace get no line in the file.
            if (counts[row][column] <= 0)
                continue;
            const float location = settings.FirstFoldFileLocation +
                                   static_cast<float>(column) * static_cast<float>(settings.FoldLocationStep);
            const double p = line;
            const double q = numerics::truncate_to(location);
            const std::array<double, 6>& m = *transform;
            text += QString("   %1   %2   %3   %4         %5")
                        .arg(line)
                        .arg(location, 0, 'f', 1)
                        .arg(p * m[0] + q * m[1] + m[2], 0, 'f', 2)
                        .arg(p * m[3] + q * m[4] + m[5], 0, 'f', 2)
                        .arg(counts[row][column]) +
                    LineEnd;
        }
        console.UpdateProgress(static_cast<int>(row));
    }
    console.ClearProgress();
    // The text is completed in memory and written in one go, so the fold file is not touched while
    // it is being built.
    write(text.toUtf8());
}
