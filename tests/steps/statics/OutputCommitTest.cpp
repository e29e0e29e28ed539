// The outputs of a job that writes two cards and a dataset are put in place as one: a kill at any rename
// or removal leaves every one old, or every one new once the next job has run; a second writer of a card
// is refused at its start.
#include "base/OutputLock.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "support/cards/StaticsSurvey.h"
#include "support/core/Files.h"
#include "support/core/HaltingDisk.h"
#include "support/flow/TestJob.h"
#include "voklib/segy/SegyIndex.h"

#include <QDir>

#include <gmock/gmock.h>

#include <functional>
#include <unistd.h>

using testing::HasSubstr;
using testing::Not;

namespace {

/// The window of the earlier cards starts at 800 ms.
constexpr double NewStart = 1000;

const QStringList Outputs{"Auxiliary/sources.txt",     "Auxiliary/receivers.txt",
                          "Auxiliary/sources.txt.bak", "Auxiliary/receivers.txt.bak",
                          "Seismic/gathers.sgy",       "Seismic/gathers.indx"};

struct ResidualProject
{
    StaticsLine Line;
    TestJob Job{SurveyType::TwoD, &StaticsLine::Describe};

    /// The cards and the gathers, of the window that starts there.
    JobOutput Write(double windowStart, bool appends = false)
    {
        Job.Input(Line.CmpGathers())
            .Then<SbSCResidualStatics>({{"WindowStart", windowStart}, {"WindowStop", 1200}});
        LinkStationCards(Job);
        Job.Flow.Then<SbSeismicFile>({{"FileName", "gathers.sgy"}, {"AppendOutput", appends}});
        return Job.Run();
    }
    /// A job that reads the gathers and writes none of the outputs.
    JobOutput ReadGathers()
    {
        Job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "gathers.sgy"}})
            .Then<SbSeismicFile>({{"FileName", "other.sgy"}});
        return Job.Run();
    }
    /// A job that writes none of them.
    JobOutput Other()
    {
        Job.Input(Line.CmpGathers()).Then<SbSeismicFile>({{"FileName", "other.sgy"}});
        return Job.Run();
    }

    /// The outputs' bytes, an index's without the stamp of its data.
    std::map<QString, QByteArray> Outputs() const
    {
        std::map<QString, QByteArray> bytes = Job.Project.ReadEach(::Outputs);
        QByteArray& index = bytes["Seismic/gathers.indx"];
        index = ComparableIndex(index);
        return bytes;
    }
    /// The hidden files that a job leaves beside the outputs.
    QStringList Leftovers() const
    {
        QStringList left;
        for (const char* folder : {"Auxiliary", "Seismic"})
            for (const QString& name : QDir(Job.Project.Path(folder)).entryList(QDir::Files | QDir::Hidden))
                if (name.startsWith('.'))
                    left << name;
        return left;
    }
};

/// For each rename and removal of the residual job (appending to the gathers, or writing over them) a fresh
/// project from `prepared`, on which the job is killed there; `check` looks at what the kill left. The
/// number of kills.
int KillAtEachCall(const std::function<std::unique_ptr<ResidualProject>()>& prepared, bool appends,
                   const std::function<void(ResidualProject&)>& check)
{
    for (int haltAt = 1;; ++haltAt) {
        SCOPED_TRACE(testing::Message() << "killed at call " << haltAt);
        const auto project = prepared();
        {
            const HaltingDisk disk(project->Job.Project.Path(""), haltAt);
            static_cast<void>(project->Write(NewStart, appends));
            if (!disk.Halted())
                return haltAt - 1;
        }
        check(*project);
    }
}

} // namespace

TEST(OutputCommit, AKillAtAnyRenameLeavesEveryOutputOldOrTheNextJobPutsEveryOneNew)
{
    // What the earlier jobs left, with backups, and what a clean run over it leaves: the cards differ, and
    // the gathers pass through the same.
    const auto prepared = [] {
        auto project = std::make_unique<ResidualProject>();
        EXPECT_TRUE(project->Write(800).Completed());
        EXPECT_TRUE(project->Write(800).Completed());
        return project;
    };
    std::map<QString, QByteArray> old, renewed;
    {
        const auto project = prepared();
        old = project->Outputs();
        const JobOutput clean = project->Write(NewStart);
        ASSERT_TRUE(clean.Completed()) << clean.Console;
        renewed = project->Outputs();
        for (const QString& name : Outputs.mid(0, 2))
            ASSERT_NE(old.at(name), renewed.at(name)) << name.toStdString();
    }

    const int kills = KillAtEachCall(prepared, false, [&](ResidualProject& project) {
        const std::map<QString, QByteArray> killed = project.Outputs();
        const JobOutput next = project.Other();
        ASSERT_TRUE(next.Completed()) << next.Console;
        const std::map<QString, QByteArray> after = project.Outputs();
        EXPECT_TRUE(after == old || after == renewed)
            << "changed: " << project.Job.Project.Changed(old).join(", ").toStdString();
        // Once a card is new, so is every output.
        EXPECT_EQ(SegyIndex::Check(project.Job.Project.Path("Seismic/gathers.sgy")).State,
                  IndexState::Current);
        if (killed != old) {
            EXPECT_EQ(after, renewed);
        }
        if (after == renewed && killed != renewed) {
            EXPECT_THAT(next.Console, HasSubstr("they are put in place now"));
        }

        // The next writer removes what the killed job left.
        const JobOutput again = project.Write(NewStart);
        ASSERT_TRUE(again.Completed()) << again.Console;
        EXPECT_EQ(project.Outputs().at("Auxiliary/sources.txt"), renewed.at("Auxiliary/sources.txt"));
        EXPECT_THAT(project.Leftovers(), testing::IsEmpty());
    });
    EXPECT_GE(kills, 6);
}

// An append is made in place, but it is put in place with the job's cards: a kill anywhere leaves the cards
// old and the gathers cut back to their earlier records by the next reader, or every output new.
TEST(OutputCommit, AKillAnywhereLeavesAnAppendAndTheCardsOfItsJobBothOldOrBothNew)
{
    const auto prepared = [] {
        auto project = std::make_unique<ResidualProject>();
        EXPECT_TRUE(project->Write(800).Completed());
        return project;
    };
    std::map<QString, QByteArray> old, renewed;
    {
        const auto project = prepared();
        old = project->Outputs();
        ASSERT_TRUE(project->Write(NewStart, true).Completed());
        renewed = project->Outputs();
        ASSERT_NE(old.at("Seismic/gathers.sgy"), renewed.at("Seismic/gathers.sgy"));
    }

    const int kills = KillAtEachCall(prepared, true, [&](ResidualProject& project) {
        const JobOutput next = project.ReadGathers();
        ASSERT_TRUE(next.Completed()) << next.Console;
        const std::map<QString, QByteArray> after = project.Outputs();
        EXPECT_TRUE(after == old || after == renewed)
            << "changed: " << project.Job.Project.Changed(old).join(", ").toStdString();
    });
    EXPECT_GE(kills, 6);
}

// A killed writer's part file of a card goes with the card's next writer, and a part file of a live job
// stays.
TEST(OutputCommit, TheNextWriterOfACardRemovesWhatAKilledOneLeft)
{
    ResidualProject project;
    ASSERT_TRUE(project.Write(800).Completed());
    const QString killed = project.Job.Project.Write("Auxiliary/.sources.txt.sbtmp-abc.part", "half a card");
    const QString backup = project.Job.Project.Write("Auxiliary/.sources.txt.bak.sbtmp-def.part", "half");
    EXPECT_TRUE(project.Other().Completed());
    EXPECT_TRUE(QFileInfo::exists(killed)) << "removed by a job that does not write the card";
    ASSERT_TRUE(project.Write(800).Completed());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST(OutputCommit, ASecondWriterOfACardIsRefusedAtItsStartNamingTheHolder)
{
    ResidualProject project;
    ASSERT_TRUE(project.Write(800).Completed());
    const std::map<QString, QByteArray> before = project.Outputs();
    for (const char* card : {"Auxiliary/receivers.txt", "Auxiliary/sources.txt.bak"}) {
        SCOPED_TRACE(card);
        // As another job holds it while it writes.
        const OutputLock holder(project.Job.Project.Path(card));
        ASSERT_TRUE(holder.IsHeld());
        const JobOutput refused = project.Write(NewStart);
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr(QString("another job (process %1) is writing output %2")
                                                   .arg(::getpid())
                                                   .arg(project.Job.Project.Path(card))
                                                   .toStdString()));
        EXPECT_THAT(refused.Console, Not(HasSubstr("Processing record")));
        EXPECT_EQ(project.Outputs(), before);
    }
}
