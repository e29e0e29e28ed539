/*
 * Checks wiggle pictures, spectra and histograms down to single pixels, labels and bins, using
 * small records whose results can be worked out by hand. The computing and drawing functions are
 * called directly, while the views are inspected through their scenes, a grab or mouse clicks.
 * NaN, infinities, empty records and impossible intervals are mixed in and must neither be drawn
 * nor distort the rest. Expected positions count from the corner of the picture and so include its
 * margin of 48 pixels.
 */
#include "SyntheticShot.h"
#include "support/core/Pictures.h"
#include "support/core/Printers.h"
#include "tools/segy/Bar.h"
#include "tools/segy/Histogram.h"
#include "tools/segy/SegyImage.h"
#include "tools/segy/Spectra.h"
#include "tools/segy/WigglePicture.h"

#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Normalisation = TraceDisplayParameters::Normalisation;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

SeismicRecord OneTrace(const std::vector<double>& samples, float interval = 2)
{
    SeismicRecord record(1, static_cast<int>(samples.size()), interval);
    record[0].SetSamplesDouble(samples);
    return record;
}

/// The first and the last black column of a row, within the margins.
std::pair<int, int> InkOfRow(const QImage& picture, int row)
{
    std::vector<int> columns;
    for (int column = PictureMargin; column <= picture.width() - PictureMargin; ++column) {
        if (picture.pixelColor(column, row) == Qt::black)
            columns.push_back(column);
    }
    // The count matches last - first + 1 only if no column is missing. In a row without ink, at()
    // throws before front() and back() are reached.
    EXPECT_EQ(std::ssize(columns), columns.at(columns.size() - 1) - columns.at(0) + 1)
        << "a gap in row " << row;
    return {columns.front(), columns.back()};
}

QStringList Labels(const QGraphicsView& view)
{
    QStringList texts;
    // Ascending order returns the items from the bottom of the stack to the top, which gives the
    // joined labels a fixed order.
    for (QGraphicsItem* const item : view.scene()->items(Qt::AscendingOrder)) {
        if (const auto* const label = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
            texts << label->text();
    }
    return texts;
}

// At 25 pixels a trace, one trace is 100 wide: 128 with pads of 14, which puts its zero line on column 112.
TEST(WigglePicture, FillsPositiveLobesAndClipsAtTheExcursion)
{
    std::vector<double> samples;
    // Each level fills 20 rows, so the rows read below, 10 into each block, lie away from the
    // steps between levels. The 120 samples span 119 intervals, hence the 119 rows between the
    // margins.
    for (const double level : {2.0, -2.0, -4.0, 0.0, NaN, Infinity})
        samples.insert(samples.end(), 20, level);
    const SeismicRecord record = OneTrace(samples);
    const auto inkOfLevels = [&](TraceDisplayParameters display) {
        display.horizontalScale = 4;
        display.dpiX = display.dpiY = 100;
        const QImage picture = DrawWigglePicture(record, display);
        EXPECT_EQ(picture.size(), QSize(128 + 96, 119 + 96));
        EXPECT_EQ(InkOfRow(picture, 48), std::pair(48, 176)) << "the time line at 0 ms";
        std::vector<std::pair<int, int>> ink;
        for (int level = 0; level < 6; ++level)
            ink.push_back(InkOfRow(picture, 48 + 10 + 20 * level));
        return ink;
    };
    const std::pair zero(112, 112);
    using Ink = std::pair<int, int>;

    // Level 2 is filled from the zero line to 25 columns on its right. Negative levels leave just
    // the curve, 25 and 50 columns to the left. NaN and infinity are drawn as zero.
    EXPECT_THAT(inkOfLevels({}), ElementsAre(Ink(112, 137), Ink(87, 87), Ink(62, 62), zero, zero, zero));
    EXPECT_THAT(inkOfLevels({.reversePolarity = true}),
                ElementsAre(Ink(87, 87), Ink(112, 137), Ink(112, 161), zero, zero, zero));
    // 20 dB is a factor of 10, which drives all three non-zero levels to the limit of the
    // excursion.
    EXPECT_THAT(inkOfLevels({.gainDb = 20}),
                ElementsAre(Ink(112, 161), Ink(62, 62), Ink(62, 62), zero, zero, zero));
    EXPECT_THAT(inkOfLevels({.normalisationValue = 10, .normalisationMode = Normalisation::ByValue}),
                ElementsAre(Ink(112, 121), Ink(103, 103), Ink(93, 93), zero, zero, zero));
}

TEST(WigglePicture, PutsTimeLinesWhereTheSamplesOfThatTimeAre)
{
    SeismicRecord record(3, 1001, 2);
    record[1].Samples()[400] = 1;
    const QImage picture = DrawWigglePicture(record, {.timeLineIncrement = 300, .dpiY = 100});
    std::vector<int> lines;
    for (int row = 0; row < picture.height(); ++row) {
        // This column lies just inside the margin, beside the traces, so black here means a time
        // line.
        if (picture.pixelColor(PictureMargin + 1, row) == Qt::black)
            lines.push_back(row - PictureMargin);
    }
    // Seven lines, because the next one at 2100 ms would lie behind the end at 2000 ms. Sample 150
    // at 300 ms falls on row 149 and sample 400 at 800 ms on row 399, so lines and samples have to
    // be rounded alike.
    EXPECT_THAT(lines, ElementsAre(0, 149, 299, 449, 599, 749, 899));
    EXPECT_EQ(picture.pixelColor(48 + 8 + 24 + 15, 48 + 399), Qt::black) << "the spike at 800 ms";
}

TEST(WigglePicture, IsCutAtTheLongestSideAndNullWithNothingToDraw)
{
    // Three samples 2e6 ms apart span 4e6 ms, with a time line asked for at every one of them; the
    // height still stops at 32767, the largest signed 16-bit number.
    const SeismicRecord tall = OneTrace({1, -1, 1}, 2e6F);
    EXPECT_EQ(DrawWigglePicture(tall, {.verticalScale = 1000, .timeLineIncrement = 1}).height(), 32767);
    const SeismicRecord wide(1000, 2, 2);
    EXPECT_EQ(DrawWigglePicture(wide, {.horizontalScale = 1}).width(), 32736);
    // One sample spans no time, so just the two margins of 48 rows remain. A label increment of 0
    // must still let the drawing end.
    EXPECT_EQ(DrawWigglePicture(OneTrace({1}, 2e6F), {.timeLabelIncrement = 0}).height(), 96);

    // No trace, no sample, an interval of zero and a negative one.
    for (const SeismicRecord& empty :
         {SeismicRecord(0, 10, 2), OneTrace({}), OneTrace({1, 2}, 0), OneTrace({1, 2}, -2)})
        EXPECT_TRUE(DrawWigglePicture(empty, {}).isNull());
    EXPECT_TRUE(DrawWigglePicture(wide, {.firstTrace = 1001}).isNull());
    EXPECT_TRUE(DrawWigglePicture(wide, {.horizontalScale = 0}).isNull());
}

TEST(SegyImage, ShowsThePictureFromItsTopLeftCorner)
{
    const SeismicRecord shot = SyntheticShot(60);
    SegyImage view(nullptr, shot,
                   {.excursion = 1.5,
                    .horizontalScale = 8,
                    .verticalScale = 8,
                    .secondaryLabelIncrement = 5,
                    .timeLabelIncrement = 100,
                    .timeLineIncrement = 100});
    view.resize(400, 300);
    view.show();
    const QImage shown = view.viewport()->grab().toImage();
    // Images of different formats do not compare equal, so the cut-out is converted to the format
    // of the grab first.
    EXPECT_EQ(shown, view.Picture().copy(shown.rect()).convertToFormat(shown.format()));
    view.resize(900, 900);
    SavePicture(view, "SegyImage");
}

TEST(Spectra, ShowsTwoSinesTwentyDecibelsApart)
{
    // 720 samples of 2.5 ms last 1.8 s, so bin k stands for k / 1.8 Hz: 50 Hz is bin 90 and 100 Hz
    // is bin 180. Both sines make a whole number of turns in that time, so nothing leaks into
    // other bins.
    std::vector<double> samples(720);
    for (int index = 0; double& sample : samples) {
        const double turns = 2 * std::numbers::pi * 0.0025 * index++;
        // Summing samples of this size would overflow a float. The second sine has a tenth of the
        // amplitude, which is 20 dB less.
        sample = 3e37 * (std::sin(50 * turns) + 0.1 * std::sin(100 * turns));
    }
    SeismicRecord record = OneTrace(samples, 2.5);
    record.AddTrace().Samples()[7] = NaN;

    const AmplitudeSpectrum spectrum = ComputeSpectrum(record, {});
    ASSERT_EQ(spectrum.Levels.size(), 360U);
    for (int bin = 0; bin < 360; ++bin)
        EXPECT_NEAR(spectrum.Levels[bin],
                    bin == 90    ? 0
                    : bin == 180 ? -20
                                 : AmplitudeSpectrum::LowestLevel,
                    1e-6);

    // The plot is 400 by 384 pixels, for 200 Hz and 192 dB.
    QWidget frame;
    frame.resize(496, 480);
    const Spectra view(frame, record, {});
    QPainterPath curve;
    for (QGraphicsItem* const item : view.scene()->items()) {
        if (const auto* const path = qgraphicsitem_cast<QGraphicsPathItem*>(item))
            curve = path->path();
    }
    ASSERT_EQ(curve.elementCount(), 360);
    // At two pixels per Hz and per dB, 50 Hz lies 100 pixels from the margin, and the second peak
    // lies 200 across and 40 down.
    EXPECT_EQ(QPointF(curve.elementAt(90)).toPoint(), QPoint(48 + 100, 48));
    EXPECT_EQ(QPointF(curve.elementAt(180)).toPoint(), QPoint(48 + 200, 48 + 40));
}

TEST(Spectra, LabelsItsAxesForAnyInterval)
{
    // The spectrum of {1, 0.9} falls from 1.9 to about 0.1, which is 25.6 dB.
    std::vector<double> samples(720);
    samples[0] = 1;
    samples[1] = 0.9;
    // The axis runs to half the sampling rate, 250 Hz at 2 ms and 2.5 Hz at 200 ms, with labels in
    // whole Hz. At 2000 ms that is 0.25 Hz, yet 0 and 1 are both shown. The levels go on in steps
    // of 12 dB past 25.6 to 36.
    const std::pair<float, const char*> cases[] = {
        {2, "0 50 100 150 200 250"}, {3, "0 33 66 99 132 165"}, {200, "0 1 2"}, {2000, "0 1"}};
    QWidget frame;
    for (const auto& [interval, frequencies] : cases) {
        EXPECT_EQ(Labels(Spectra(frame, OneTrace(samples, interval), {})).join(' '),
                  QString("0 -12 -24 -36 %1 Frequency (Hz)").arg(frequencies));
    }
}

TEST(AmplitudePlots, KeepToTheWindowAndAreEmptyWithoutSamples)
{
    SeismicRecord record = OneTrace({9, 1, 2, 9});
    record.AddTrace().Samples()[1] = 50;
    // The trace limits -3 and 1 leave the first trace, and the end of the window is excluded, so
    // the samples at 2 and 4 ms remain. Neither a 9 nor the 50 may count.
    const std::vector<HistogramBin> bins = ComputeHistogram(record, {-3, 1, 2, 6});
    ASSERT_EQ(bins.size(), 1U);
    EXPECT_EQ(bins[0].Count, 2);
    EXPECT_FLOAT_EQ(bins[0].High, 2);
    // Limits far outside the record select all of it, even times too large for a sample index;
    // four samples give two levels.
    EXPECT_EQ(ComputeSpectrum(record, {1, 99, -1e30F, 1e30F}).Levels.size(), 2U);

    QWidget frame;
    // Windows without length, reversed, behind the last sample and behind the last trace, then
    // records with a zero interval, no samples and no finite sample.
    const std::pair<SeismicRecord, TraceWindow> empties[] = {
        {record, {1, 2, 4, 4}},    {record, {1, 2, 6, 2}}, {record, {1, 2, 100, 200}},     {record, {3, 4}},
        {OneTrace({1, 2}, 0), {}}, {OneTrace({}), {}},     {OneTrace({NaN, Infinity}), {}}};
    for (const auto& [traces, window] : empties) {
        EXPECT_THAT(Spectra(frame, traces, window).scene()->items(), IsEmpty());
        EXPECT_THAT(Histogram(frame, traces, window).scene()->items(), IsEmpty());
    }
}

TEST(Histogram, HasAnOddNumberOfBinsWithZeroInTheMiddle)
{
    // The counts fit log2 of the number of samples, rounded up and then raised to an odd number:
    // 2048 gives 11, while 2049 gives 12 and so 13.
    for (const auto& [samples, binCount] :
         {std::pair{1, 1U}, {2, 1U}, {513, 11U}, {2048, 11U}, {2049, 13U}, {50000, 17U}}) {
        const std::vector<HistogramBin> bins = ComputeHistogram(SeismicRecord(1, samples, 2), {});
        ASSERT_EQ(bins.size(), binCount);
        EXPECT_EQ(bins[binCount / 2].Percent, 100);
    }
}

TEST(Histogram, AClickOnABarTellsItsRangeAndShare)
{
    // The NaN and the infinity do not count, so 250 of 1000 samples are 25 percent. Eleven bins of
    // width 1 run from -5.5 to 5.5: -3 falls into the third, and 5.5, the upper edge itself, into
    // the last.
    std::vector<double> samples(750, -3);
    samples.insert(samples.end(), 250, 5.5);
    samples.insert(samples.end(), {NaN, -Infinity});
    QWidget frame;
    frame.resize(781, 445);
    Histogram view(frame, OneTrace(samples), {});
    view.resize(frame.size());
    frame.show();
    EXPECT_EQ(Labels(view).join(' '), "-5.5 0 5.5");

    const QList<QGraphicsItem*> items = view.scene()->items(Qt::AscendingOrder);
    std::vector<double> heights;
    for (QGraphicsItem* const item : items.mid(0, 11))
        heights.push_back(dynamic_cast<Bar&>(*item).rect().height() - 48);
    EXPECT_THAT(heights, ElementsAre(0, 0, 349, 0, 0, 0, 0, 0, 0, 0, 116));

    const QPoint onLastBar = view.mapFromScene(items[10]->boundingRect().center());
    // The right button is tried first, because a menu opened by the left one would be found by the
    // same search.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, onLastBar);
    EXPECT_FALSE(view.findChild<QMenu*>());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onLastBar);
    const QMenu* const menu = view.findChild<QMenu*>();
    ASSERT_TRUE(menu);
    QStringList entries;
    for (const QAction* const action : menu->actions())
        entries << action->text();
    EXPECT_THAT(entries,
                ElementsAre("Minimum value : 4.5", "Maximum value : 5.5", "Percent of all samples : 25"));
}

} // namespace
