#include "steps/kit/SeismicFolder.h"

#include "project/KajProject.h"

QString WithSeismicFolder(const KajStep& step, QString folder)
{
    return step.Project() ? folder.replace(SeismicFolderToken, step.Project()->GetSeismicDirectory())
                          : folder;
}

QString WithSeismicFolderToken(const KajStep& step, const QString& folder)
{
    const QString seismic = step.Project() ? step.Project()->GetSeismicDirectory() : QString();
    return seismic.isEmpty() ? folder : QString(folder).replace(seismic, SeismicFolderToken);
}

void DescribeSeismicFolder(ParameterTable& table, const KajStep& step, QString& folder, const QString& name,
                           const QString& meaning)
{
    table.AddComputed<QString>(
        name, [&step, &folder] { return WithSeismicFolderToken(step, folder); },
        [&step, &folder](const QString& path) { folder = WithSeismicFolder(step, path); },
        QString("%1; %2 stands for the Seismic folder").arg(meaning, SeismicFolderToken));
}
