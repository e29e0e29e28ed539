/*
 * Drives the file copy dialog from choosing a folder through the table of chosen files to the copy
 * itself, on real files in a scratch folder. The tests check that a file which cannot be read or
 * written is named to the user, and that the remaining files are still copied whole.
 */
#include "widgets/FileCopyDialog.h"

#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "widgets/DesktopPrompts.h"

#include <QAbstractButton>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMimeData>
#include <QTableWidget>
#include <QTreeView>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

void SelectAllIn(const Driver& user, const QString& folder)
{
    auto& tree = user.Find<QTreeView>("DirectoryView");
    // The signal is emitted directly instead of clicking, since the tree need not have the folder
    // expanded or in view.
    Q_EMIT tree.clicked(dynamic_cast<QFileSystemModel&>(*tree.model()).index(folder));
    user.Find<QListWidget>("FileList").selectAll();
}

} // namespace

TEST(FileCopyDialog, CopiesWholeFilesAndNamesTheRest)
{
    const ScratchFolder folder;
    folder.Write("Survey/own.sps", "own");
    folder.Write("Survey/large.sps", "old");
    folder.Write("field/large.sps", QByteArray(5000, 'x'));
    folder.Write("field/Small.sps", "small");
    folder.Write("field/unwanted.sps", "unwanted");
    folder.Write("field/vanishing.sps", "");

    const ScriptedPrompts prompts;
    FileCopyDialog dialog(folder.Path("Survey"), CopyTarget::Survey);
    const Driver user(dialog);
    user.Click("Delete");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("No item has been selected."));

    // Files of the target folder itself are chosen too: copying own.sps onto itself must not empty
    // it.
    SelectAllIn(user, folder.Path("Survey"));
    user.Click("AddToProject");
    SelectAllIn(user, folder.Path("field"));
    // The file goes after the list has shown it but before it is added, so the dialog must check
    // it again at that moment.
    QFile::remove(folder.Path("field/vanishing.sps"));
    user.Click("AddToProject");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("vanishing.sps cannot be read."));
    SavePicture(dialog, "FileCopyDialog");
    // The table holds large and own from Survey, then large, Small and unwanted from field. The
    // vanished file got no row, so row 4 is unwanted.sps.
    user.Find<QTableWidget>("FileTable").setCurrentCell(4, 1);
    user.Click("Delete");
    {
        // The disk limit holds within this block alone. Small.sps has 5 bytes and gets through;
        // the 5000 bytes of large.sps do not.
        const FullDisk full(100);
        user.Click("Copy");
    }

    EXPECT_EQ(QDir(folder.Path("Survey")).entryList(QDir::Files),
              QStringList({"large.sps", "own.sps", "Small.sps"}));
    EXPECT_EQ(folder.Read("Survey/own.sps"), "own");
    // A copy that fails halfway must leave the earlier file whole, so the old contents are still
    // there.
    EXPECT_EQ(folder.Read("Survey/large.sps"), "old");
    EXPECT_EQ(folder.Read("Survey/Small.sps"), "small");
    EXPECT_THAT(prompts.Shown.back().Text.toStdString(), HasSubstr("field/large.sps"));
}

TEST(FileCopyDialog, IsOfferedByThePromptsAndTakesDroppedFiles)
{
    const ScratchFolder folder;
    folder.Write("field/shot.sgy", "traces");
    QDir(folder.Path()).mkdir("Seismic");
    InModalDialog(
        [&] { DesktopPrompts().OfferFileCopy(folder.Path("Seismic"), CopyTarget::Seismic); },
        [&](const Driver& user) {
            EXPECT_FALSE(user.Find<QAbstractButton>("Delete").icon().pixmap(16).isNull());
            SelectAllIn(user, folder.Path("field"));
            // The dragged data is empty, so the table has to take the files from the selection in
            // the list.
            const QMimeData dragged;
            user.Find<QTableWidget>("FileTable").model()->dropMimeData(&dragged, Qt::CopyAction, -1, -1, {});
            user.Click("Copy");
        });
    EXPECT_EQ(folder.Read("Seismic/shot.sgy"), "traces");
}
