/*
 * Feeds FtpEntryInfo::parseDir single listing lines in Unix and DOS form and checks the fields it
 * fills. Parse adds the line end, sets the clock to noon on 10 June 2024 and unwraps the entry, so
 * no result depends on the day of the run. Lines that are no entry go to parseDir directly.
 */
#include "transfer/FtpEntryInfo.h"

#include "support/core/Printers.h"

#include <gtest/gtest.h>

namespace {

FtpEntryInfo Parse(const QByteArray& line, const QString& user = {})
{
    return FtpEntryInfo::parseDir(line + "\r\n", user, QDateTime({2024, 6, 10}, {12, 0})).value();
}

} // namespace

TEST(FtpEntryInfo, UnixLines)
{
    const FtpEntryInfo folder = Parse("drwxr-xr-x   2 ann  geo   4096 Apr 14  2000 field data");
    EXPECT_EQ(folder.Name, "field data");
    EXPECT_TRUE(folder.IsDirectory && !folder.IsFile && !folder.IsSymbolicLink);
    EXPECT_EQ(folder.Owner + ':' + folder.Group, "ann:geo");
    EXPECT_EQ(folder.Permissions, 0755);
    // Without a user name the last three bits decide: r-x is readable but not writable. A user who
    // is the owner gets the first three.
    EXPECT_TRUE(folder.IsReadable && !folder.IsWritable);

    // A capital S is set-user-ID without execute, so the mode is 0600. The size exceeds 32 bits,
    // and " -> " is cut from the name only for links.
    const QByteArray line = "-rwS------ 1 ann geo 6000000000 Apr 14  2000 a -> b";
    EXPECT_EQ(Parse(line).Name, "a -> b");
    EXPECT_EQ(Parse(line).Size, 6'000'000'000);
    EXPECT_EQ(Parse(line).Permissions, 0600);
    EXPECT_TRUE(Parse(line).IsFile && !Parse(line).IsReadable);
    EXPECT_TRUE(Parse(line, "ann").IsReadable && Parse(line, "ann").IsWritable);

    const FtpEntryInfo link = Parse("lrwxrwxrwx 1 ann geo 7 Apr 14  2000 current -> release");
    EXPECT_EQ(link.Name, "current");
    // The line does not tell what a link points to, so it counts as a directory too.
    EXPECT_TRUE(link.IsDirectory && link.IsSymbolicLink);

    for (const char* other : {"", "total 12", "crw-rw-rw- 1 root root 1, 3 Apr 14  2000 null"})
        EXPECT_FALSE(FtpEntryInfo::parseDir(other, {})) << other;
}

TEST(FtpEntryInfo, DosLines)
{
    const FtpEntryInfo folder = Parse("01-16-02  11:14AM       <DIR>          shots");
    EXPECT_TRUE(folder.IsDirectory && !folder.IsFile && folder.IsReadable && !folder.IsWritable);

    const FtpEntryInfo file = Parse("06-05-03  03:19PM                 1973 RUN.EXE");
    EXPECT_TRUE(file.IsFile && file.IsWritable && !file.IsSymbolicLink);
    EXPECT_EQ(file.Size, 1973);
    EXPECT_EQ(file.Permissions, 0666);
    EXPECT_EQ(Parse("06-05-03  03:19PM 1 run.exe").Permissions, 0777);
    EXPECT_TRUE(Parse("06-05-03  03:19PM 1 run.LNK").IsSymbolicLink);
}

TEST(FtpEntryInfo, Dates)
{
    // A date without a year may lie up to a day ahead: 11 June 11:59 stays in 2024, while 12:01 is
    // more than 24 hours ahead and becomes 2023. Of the two-digit years, 03 gives 2003 and 71
    // gives 1971.
    const std::pair<const char*, const char*> cases[] = {
        {"-r--r--r-- 1 a b 1 apr  4  2000 x", "2000-04-04 00:00"},
        {"-r--r--r-- 1 a b 1 Jun 11 11:59 x", "2024-06-11 11:59"},
        {"-r--r--r-- 1 a b 1 Jun 11 12:01 x", "2023-06-11 12:01"},
        {"-r--r--r-- 1 a b 1 Feb 29 08:00 x", "2024-02-29 08:00"},
        {"-r--r--r-- 1 a b 1 Mrz 03 08:00 x", ""},
        {"06-05-03  03:19PM 1 x", "2003-06-05 15:19"},
        {"06-05-71  12:05AM 1 x", "1971-06-05 00:05"},
        {"06-05-2019  03:19PM 1 x", "2019-06-05 15:19"},
    };
    for (const auto& [line, time] : cases)
        EXPECT_EQ(Parse(line).LastModified.toString("yyyy-MM-dd hh:mm"), time) << line;
}
