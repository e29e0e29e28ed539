#include "steps/auxiliary/SbUkooaP190.h"

#include "voklib/geometry/UkooaP190Card.h"

#include <QDir>

void SbUkooaP190::Describe(ParameterTable& table)
{
    CardStep::Describe(table);
    table.Add("InputADirectory", InputADirectory, "the file name names a folder of sub-folders of files");
    table.Add("InputAFile", InputAFile, "the file name names one file; this wins over InputADirectory");
}

UkooaP190Card* SbUkooaP190::Navigation() const { return static_cast<UkooaP190Card*>(ItsCard()); }

bool SbUkooaP190::LoadCard()
{
    const bool loaded = InputAFile ? CardStep::LoadCard() : LoadDirectory();
    if (loaded)
        Navigation()->SortRecords();
    return loaded;
}

bool SbUkooaP190::LoadDirectory()
{
    const QDir folder(GetFileName());
    const QStringList subfolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (GetFileName().isEmpty() || subfolders.isEmpty())
        return false;

    std::unique_ptr<UkooaP190Card> card;
    for (const QString& subfolder : subfolders) {
        const QDir files(folder.filePath(subfolder), "*.TXT", QDir::Name, QDir::Files);
        for (const QString& name : files.entryList()) {
            const QString path = files.absoluteFilePath(name);
            if (!card) {
                DropCard();
                card = std::make_unique<UkooaP190Card>(Console(), path);
                if (!card->Load())
                    return false;
            } else if (card->Open(path)) {
                card->ReadRecords();
            }
        }
    }
    if (!card) {
        Console()->Warning(
            QString("No UKOOA P1/90 files (*.TXT) lie in the sub-folders of %1.").arg(GetFileName()), true);
        return ItsCard() != nullptr;
    }
    AdoptCard(std::move(card));
    return true;
}
