#include "steps/editing/SbUpdateSegyHeader.h"

#include "base/FileWriting.h"
#include "engine/ParameterTable.h"
#include "project/KajProject.h"

#include <QFile>
#include <QTextStream>

const StepInfo SbUpdateSegyHeader::Info{
    .Code = 1331,
    .Title = "Update SGY EBCDIC header",
    .Help = "EditingSteps.html#UpdateSEGYTextHeader",
    .Summary = "Gives the SEG-Y output of the segment the lines of a text file as its text header.",
};

void SbUpdateSegyHeader::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Seismic,
                  "the text file whose lines become the text header");
}

// The lines follow each other without their ends: a card image is a line of 80 characters. The writer
// cuts the text to its header's size or fills it up. A file that cannot be read leaves the text as it was;
// a name that leads to a pipe, a device or a folder fails the job.
bool SbUpdateSegyHeader::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (GetFileName().isEmpty()) {
        Console()->Error("File name is invalid, please enter input file name and rerun.", true);
        return FailJob();
    }
    QFile file(Project() ? Project()->MakeAbsolute(ProjectFolder::Seismic, GetFileName()) : GetFileName());
    if (const QString odd = NotARegularFile(file.fileName()); !odd.isEmpty())
        return Fail(odd);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;

    QString text;
    QTextStream lines(&file);
    while (!lines.atEnd())
        text += lines.readLine();
    DescribeOutput().CurrentFileTextHeader = text;
    return true;
}
