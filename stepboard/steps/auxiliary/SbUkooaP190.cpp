/*
 * Reads navigation from one file or from a folder of sub-folders into a single card, then sorts
 * it. LoadCard picks the way by InputAFile alone. The folder way lists the files, reads them into
 * a new card and hands that card to the step.
 */
#include "steps/auxiliary/SbUkooaP190.h"

#include "voklib/geometry/UkooaP190Card.h"

#include <QDir>

void SbUkooaP190::Describe(ParameterTable& table)
{
    CardStep::Describe(table);
    table.Add("InputADirectory", InputADirectory, "the file name names a folder of sub-folders of files");
    table.Add("InputAFile", InputAFile, "the file name names one file; this wins over InputADirectory");
}

// The cast is unchecked: it relies on the step's card being of this type, as the one LoadDirectory
// adopts is.
UkooaP190Card* SbUkooaP190::Navigation() const { return static_cast<UkooaP190Card*>(ItsCard()); }

bool SbUkooaP190::LoadCard()
{
    const bool loaded = InputAFile ? CardStep::LoadCard() : LoadDirectory();
    // Sorting comes last, once the records of all files are together.
    if (loaded)
        Navigation()->SortRecords();
    return loaded;
}

QStringList NavigationFiles(const QString& folder)
{
    const QDir top(folder);
    QStringList paths;
    for (const QString& subfolder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Files lying directly in the top folder are not listed.
        const QDir files(top.filePath(subfolder), "*.TXT", QDir::Name, QDir::Files);
        for (const QString& name : files.entryList())
            paths.append(files.absoluteFilePath(name));
    }
    return paths;
}

std::unique_ptr<UkooaP190Card> ReadNavigationFiles(VokConsole* console, const QStringList& files)
{
    if (files.isEmpty())
        return nullptr;
    auto card = std::make_unique<UkooaP190Card>(console, files.front());
    if (!card->Load())
        return nullptr;
    // Later files add to the first one's card; one that does not open is passed over.
    for (const QString& path : files.mid(1)) {
        if (card->Open(path))
            card->ReadRecords();
    }
    return card;
}

bool SbUkooaP190::LoadDirectory()
{
    if (GetFileName().isEmpty())
        return false;
    const QStringList files = NavigationFiles(GetFileName());
    if (files.isEmpty()) {
        Console()->Warning(QString("No UKOOA P1/90 files (*.TXT) lie in the sub-folders of %1.")
                               .arg(Printable(GetFileName())),
                           true);
        // The earlier card, if any, is kept.
        return ItsCard() != nullptr;
    }
    // Dropped before reading, so a failed first file leaves no card.
    DropCard();
    std::unique_ptr<UkooaP190Card> card = ReadNavigationFiles(Console(), files);
    if (!card)
        return false;
    AdoptCard(std::move(card));
    return true;
}
