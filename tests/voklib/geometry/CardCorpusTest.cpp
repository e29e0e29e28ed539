// The seed files of the cards' fuzz program are sound cards, each loaded without a word by the kind that its
// first byte chooses there, as the readers' rules stand.
#include "support/cards/CardKinds.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <QDir>

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

using Loader = std::function<bool(VokConsole*, const QString&)>;

// Each kind, loaded as the fuzz program loads it.
const std::vector<Loader> Kinds = EveryCardKind([](auto kind, auto... more) -> Loader {
    using Card = typename decltype(kind)::type;
    return [=](VokConsole* console, const QString& path) { return Card(console, path, more...).Load(); };
});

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
