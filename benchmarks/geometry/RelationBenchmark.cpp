// Loading an SPS relation file and finding a trace's record in it, for a small and a large survey. The time
// of a lookup should hardly grow with the survey, and that of loading about in proportion.
#include "base/VokConsole.h"
#include "voklib/geometry/SpsObserverCard.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// Each shot has one record for each receiver line, 20 in all, which together cover channels 1 to
// 4,800.
constexpr int ReceiverLines = 20;
constexpr int ChannelsPerLine = 240;
constexpr int ShotsPerSourceLine = 500;

/// A relation file whose records are in no order. Its record numbers have five columns.
class Survey
{
public:
    // The count should be a multiple of 20, as the division drops the rest. 10,000 records make
    // 500 shots on one source line; 1,000,000 make 50,000 shots on 100 lines.
    explicit Survey(int recordCount) : m_shotCount(recordCount / ReceiverLines)
    {
        // Record numbers run up to 49,999 in the large survey. The layout must be changed before
        // `Card()` is first called, since it is handed to each card.
        m_layout.Find("Tape")->EndColumn = 6;
        m_layout.Find("Record number")->StartColumn = 7;

        std::vector<SpsRelationRecord> records;
        for (int shot = 0; shot < m_shotCount; ++shot) {
            for (int line = 0; line < ReceiverLines; ++line) {
                records.push_back({.PointId = "X",
                                   .RecordNumber = shot,
                                   .SourceLine = shot / ShotsPerSourceLine,
                                   .SourceLocation = shot % ShotsPerSourceLine,
                                   .FromChannel = line * ChannelsPerLine + 1,
                                   .ToChannel = (line + 1) * ChannelsPerLine,
                                   .ReceiverLine = line,
                                   .FromReceiver = 1,
                                   .ToReceiver = ChannelsPerLine});
            }
        }
        // The default seed is fixed, so a survey of a given size has the same order on every run.
        std::ranges::shuffle(records, std::mt19937());

        SpsObserverCard card = Card();
        card.GetSpsObserverModel()->SetRecords(std::move(records));
        card.Write();
    }

    // Makes a new card on the survey's file, which the caller must load. The file lasts only as
    // long as the survey.
    SpsObserverCard Card() const { return {VokConsole::Silent(), m_folder.filePath("survey.xps"), m_layout}; }
    int ShotCount() const { return m_shotCount; }

private:
    QTemporaryDir m_folder;
    SurveyColumnLayout m_layout = SurveyColumnLayout().SetSpsRelationDefaults();
    int m_shotCount;
};

void LoadRelations(benchmark::State& state)
{
    const Survey survey(static_cast<int>(state.range()));
    for (auto _ : state) {
        // Each pass loads into a new card, so making and destroying it are timed as well.
        if (!survey.Card().Load())
            state.SkipWithError("the file did not load");
    }
    state.SetItemsProcessed(state.iterations() * state.range());
}

void FindRelation(benchmark::State& state, bool byRecord)
{
    const Survey survey(static_cast<int>(state.range()));
    SpsObserverCard card = survey.Card();
    // Loaded before the loop, so that only the lookups are timed.
    card.Load();

    std::minstd_rand random;
    for (auto _ : state) {
        // Shots count from 0 and channels from 1, as in the records, so each pair drawn lies in
        // the range of some record.
        const auto shot = static_cast<int>(random() % survey.ShotCount());
        const auto channel = static_cast<int>(random() % (ReceiverLines * ChannelsPerLine)) + 1;
        if (!(byRecord ? card.FindRelationByRecord(shot, channel)
                       : card.FindRelation(shot / ShotsPerSourceLine, channel, 0)))
            state.SkipWithError("a record was not found");
    }
}

} // namespace

BENCHMARK(LoadRelations)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// The fixed count spares the library's trial runs, each of which would write and load the survey
// again.
BENCHMARK_CAPTURE(FindRelation, ByRecord, true)->Arg(10'000)->Arg(1'000'000)->Iterations(1'000'000);
BENCHMARK_CAPTURE(FindRelation, BySourceLine, false)->Arg(10'000)->Arg(1'000'000)->Iterations(1'000'000);
