/*
 * Builds the dialog from a form description and finds the widgets again by object name, so the
 * names in Ui::FileCopyDialogUi and those passed to Widget must agree. A click on a folder in the
 * tree makes it m_sourceFolder and refills the list; adding, by button or by drop, puts the
 * selected names into the table together with that folder. Copy then walks the table's rows and
 * writes them into m_targetFolder. Since a row remembers its own folder, files from several
 * folders can be gathered before copying.
 */
#include "widgets/FileCopyDialog.h"

#include "base/FileWriting.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>
#include <QTreeView>

namespace {

const QString WarningTitle = "StepBoard - File Copy";

enum { PathColumn, NameColumn, ColumnCount };

/// The files to copy. Dropping the list's selection on it is the same as adding it.
class FileTable : public QTableWidget
{
public:
    FileTable() : QTableWidget(0, ColumnCount)
    {
        setHorizontalHeaderLabels({"Path", "Filename"});
        // Hidden from the user but still needed: Folder() reads this column to rebuild the full
        // path of a row's file.
        hideColumn(PathColumn);
        horizontalHeader()->setStretchLastSection(true);
        setEditTriggers(NoEditTriggers);
        setDragDropMode(DropOnly);
    }

    // Fills both cells of the new row. Folder() and Name() dereference item() unchecked, so a row
    // with a missing cell would crash them.
    void Append(const QString& folder, const QString& name)
    {
        const int row = rowCount();
        insertRow(row);
        setItem(row, PathColumn, new QTableWidgetItem(folder));
        setItem(row, NameColumn, new QTableWidgetItem(name));
    }

    QString Folder(int row) const { return item(row, PathColumn)->text(); }
    QString Name(int row) const { return item(row, NameColumn)->text(); }

private:
    bool dropMimeData(int, int, const QMimeData*, Qt::DropAction) override
    {
        // The dropped data and the drop position are ignored; the dialog reads the list's
        // selection again and appends it. The cast to a reference throws std::bad_cast if the
        // table ever sits in another kind of window.
        dynamic_cast<FileCopyDialog&>(*window()).on_AddToProject_clicked();
        return true;
    }
};

QWidget* MakeFileList()
{
    auto* const list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    // A drag that ended as a move would make the view remove the entry from the list.
    list->setDefaultDropAction(Qt::CopyAction);
    return list;
}

QString TitleFor(CopyTarget target)
{
    return target == CopyTarget::Survey ? "File Copy : Transfer files to Survey directory"
                                        : "File Copy : Transfer files to Seismic directory";
}

} // namespace

namespace Ui {
Form FileCopyDialogUi(CopyTarget target)
{
    const Form tools = Column{Button("AddToProject", "Add to project")
                                  .Icon(":/Resources/arrow_right.png")
                                  .OnClick(&FileCopyDialog::on_AddToProject_clicked),
                              Button("Delete", "Delete from project")
                                  .Icon(":/Resources/cross.png")
                                  .OnClick(&FileCopyDialog::on_Delete_clicked),
                              Custom<QProgressBar>("CopyProgressBar").Hidden()};
    const char* const targetTitle =
        target == CopyTarget::Survey ? "Project survey directory" : "Project seismic directory";
    return Column{
        Grid{Row{Heading("Directory").Named("label_2"), Heading("Directory contents").Named("label_3"), Gap(),
                 Heading(targetTitle).Named("ProjectDirectoryText")},
             Row{Custom<QTreeView>("DirectoryView").Width(320), Custom("FileList", "", MakeFileList), tools,
                 Custom<FileTable>("FileTable")}},
        Buttons{Button("Copy", "Copy").OnClick(&FileCopyDialog::on_Copy_clicked), Button("Help", "Help"),
                Button("Close", "Close")}};
}
} // namespace Ui

FileCopyDialog::FileCopyDialog(const QString& targetFolder, CopyTarget target, QWidget* parent)
    : FormDialog({.Name = "FileCopyDialogUi", .Title = TitleFor(target), .Help = "filecopydialog.html"},
                 Ui::FileCopyDialogUi(target), parent),
      m_targetFolder(targetFolder), m_folders(new QFileSystemModel(this))
{
    resize(1080, 440);
    SetUpTree();
    // Until a folder is clicked, the files already in the target folder are the ones listed.
    ListFiles(targetFolder);
}

void FileCopyDialog::on_AddToProject_clicked()
{
    for (const QListWidgetItem* const entry : Widget<QListWidget>("FileList").selectedItems()) {
        const QString path = m_sourceFolder + '/' + entry->text();
        // Opening the file is only a probe; the temporary QFile closes it again at once. An
        // unreadable file gets its own warning and the loop goes on with the rest of the
        // selection.
        if (QFile(path).open(QIODevice::ReadOnly))
            Widget<FileTable>("FileTable").Append(m_sourceFolder, entry->text());
        else
            Warn(WarningTitle, QString("%1 cannot be read.").arg(path));
    }
}

void FileCopyDialog::on_Delete_clicked()
{
    auto& table = Widget<FileTable>("FileTable");
    // There is no current item in an empty table, so removeRow is not reached with row -1.
    if (table.currentItem())
        table.removeRow(table.currentRow());
    else
        Warn("Image Database", "No item has been selected.  Nothing will be deleted");
}

void FileCopyDialog::on_Copy_clicked()
{
    const auto& table = Widget<FileTable>("FileTable");
    auto& progress = Widget<QProgressBar>("CopyProgressBar");
    progress.setRange(0, table.rowCount());
    progress.show();

    QStringList failures;
    for (int row = 0; row < table.rowCount(); ++row) {
        progress.setValue(row);
        const QString source = table.Folder(row) + '/' + table.Name(row);
        // A failure is noted with its reason and does not stop the loop: if the second of three
        // files fails, the first and third are still copied and one line is reported at the end.
        if (const FileResult copied = ReplaceWithCopy(source, m_targetFolder + '/' + table.Name(row));
            !copied)
            failures << source + ": " + copied.Reason;
    }
    progress.hide();

    if (!failures.isEmpty())
        Prompt().Warning(this, WarningTitle, "These files could not be copied:\n" + failures.join('\n'));
    // The dialog closes even after failures, once the user has seen the list of them.
    accept();
}

void FileCopyDialog::SetUpTree()
{
    auto& tree = Widget<QTreeView>("DirectoryView");
    tree.setModel(m_folders);
    // Column 0 holds the name; the details in the columns after it would only take up width.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree.hideColumn(column);
    connect(&tree, &QTreeView::clicked, this, &FileCopyDialog::on_DirectoryView_clicked);
}

void FileCopyDialog::on_DirectoryView_clicked(const QModelIndex& index)
{
    // The tree shows files as well as folders; a click on a file leaves the list as it is.
    if (m_folders->isDir(index))
        ListFiles(m_folders->filePath(index));
}

void FileCopyDialog::ListFiles(const QString& folder)
{
    // Must change together with the list, because on_AddToProject_clicked joins this folder to the
    // listed names to form paths.
    m_sourceFolder = folder;
    // This makes the model load and watch the folder. The view's root index is not touched, so the
    // tree still shows the whole file system.
    m_folders->setRootPath(folder);
    auto& list = Widget<QListWidget>("FileList");
    list.clear();
    list.addItems(QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FileCopyDialog::Warn(const QString& title, const QString& text)
{
    Prompt().Show(this, {.Icon = PromptBox::Kind::Warning,
                         .Title = title,
                         .Text = text,
                         .Buttons = {Answer::Ok, Answer::Cancel, Answer::Help}});
}
