// The step that names a UKOOA P1/90 navigation file, or a folder whose sub-folders hold such files. The
// geometry steps read the navigation themselves; the step's own card, with its records sorted, serves its
// dialog.
#pragma once

#include "steps/auxiliary/CardSteps.h"

#include <QStringList>

#include <memory>

class UkooaP190Card;

/// The ".TXT" files, in any case, of the folder's sub-folders, one level down, in the order of the folders'
/// names and then of their own.
QStringList NavigationFiles(const QString& folder);
/// One card of the records of all the files, in their order, not yet sorted. Null, with the message
/// given, when the first does not load.
std::unique_ptr<UkooaP190Card> ReadNavigationFiles(VokConsole* console, const QStringList& files);

class SbUkooaP190 : public CardStepOf<CardStepKinds::Ukooa>
{
public:
    /// The file name names a folder.
    bool InputADirectory = false;
    /// The file name names one file. It wins when both are set; with neither, a folder is read.
    bool InputAFile = true;

    /// In a folder, the ".TXT" files of each sub-folder, one level down, in the order of their names.
    bool LoadCard() override;
    /// Whether the file name names a folder.
    bool ReadsFolder() const { return !InputAFile; }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool LoadDirectory();
    UkooaP190Card* Navigation() const;
};
