#include "steps/kit/JobScratchFiles.h"

#include "support/core/Files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// What a killed job left goes, once no live job claims it; a live job's files and the user's own stay.
TEST(JobScratchFiles, TheLeftoversOfAKilledJobGoAndALiveJobsStay)
{
    ScratchFolder folder;
    for (const char* name : {".sbscratch-k1ll3d.sgy", ".sbscratch-k1ll3d.indx", ".sbscratch-l1ve.sgy",
                             "temp.segy", ".sbscratchy", ".temp.segy.sbtmp-abc.part"})
        folder.Write(name, "bytes");
    const OutputLock live(folder.Path(".sbscratch-l1ve"));
    ASSERT_TRUE(live.IsHeld());

    QStringList removed = JobScratchFiles::RemoveLeftovers(folder.Path());
    removed.sort();
    EXPECT_EQ(removed, (QStringList{".sbscratch-k1ll3d.indx", ".sbscratch-k1ll3d.sgy"}));
    QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    left.removeAll(OutputPlace::LockName(".sbscratch-l1ve"));
    EXPECT_EQ(left,
              (QStringList{".sbscratch-l1ve.sgy", ".sbscratchy", ".temp.segy.sbtmp-abc.part", "temp.segy"}));
}
