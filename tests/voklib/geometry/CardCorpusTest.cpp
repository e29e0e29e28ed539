// The seed files of the cards' fuzz program are sound cards, each loaded without a word by the kind that its
// first byte chooses there, as the readers' rules stand.
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/EditCard.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/HorizonCard.h"
#include "voklib/cards/LinearVelocityCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/OffsetGainCorrection.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/LineDefinition.h"
#include "voklib/geometry/PolygonDefinition.h"
#include "voklib/geometry/WindowDefinition.h"

#include <QDir>

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

using Loader = std::function<bool(VokConsole*, const QString&)>;

template <class Card, class... More>
Loader Kind(More... more)
{
    return [=](VokConsole* console, const QString& path) { return Card(console, path, more...).Load(); };
}

// In the order of the fuzz program's kinds.
const std::vector<Loader> Kinds = {
    Kind<VelocityFunction>(),
    Kind<GammaCard>(),
    Kind<EtaFunction>(),
    Kind<LinearVelocityCard>(),
    Kind<HorizonCard>(),
    Kind<GainCurve>(),
    Kind<OffsetGainCorrection>(),
    Kind<GainCorrection>(GainCorrection::Stations::Receivers),
    Kind<CmpStaticCard>(),
    Kind<ReceiverStaticCard>(),
    Kind<SourceStaticCard>(),
    Kind<FieldFileStaticCard>(),
    Kind<UniqueTraceIdStaticCard>(),
    Kind<FirstBreakTimes>(),
    Kind<VspFirstArrivalTimes>(),
    Kind<EarlyMuteCard>(),
    Kind<TailMuteCard>(),
    Kind<SurgicalMuteCard>(),
    Kind<FKMuteCard>(),
    Kind<TraceKillCard>(),
    Kind<TraceReversalCard>(),
    Kind<TraceSelectCard>(),
    Kind<WindowDefinition>(),
    Kind<PolygonDefinition>(),
    Kind<ExclusionZone>(),
    Kind<LineDefinition>(),
};

} // namespace

TEST(CardCorpus, EverySeedIsASoundCardOfItsKind)
{
    const QDir corpus(SourcePath("tests/fuzz/corpus/cards"));
    const QStringList seeds = corpus.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    const ScratchFolder folder;
    for (const QString& seed : seeds) {
        SCOPED_TRACE(seed.toStdString());
        const QByteArray bytes = ReadFileBytes(corpus.filePath(seed));
        ASSERT_FALSE(bytes.isEmpty());
        RecordingConsole console;
        const Loader& load = Kinds.at(static_cast<unsigned char>(bytes[0]) % Kinds.size());
        EXPECT_TRUE(load(&console, folder.Write("card", bytes.mid(1)))) << console.Text();
        EXPECT_EQ(console.ErrorText(), "");
        EXPECT_EQ(console.WarningText(), "");
    }
}
