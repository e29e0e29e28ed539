// An application, such as the flow editor, that runs jobs in windows of its own: it shows the steps'
// dialogs and reports, keeps them told of its project, and uploads what they write.
#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>

class KajProject;
class SbProcessingStep;
class VokFtp;

class JobHost : public QObject
{
    Q_OBJECT

public:
    /// Null when the host uploads nothing.
    virtual VokFtp* UploadClient() = 0;
    /// Empties the host's list of files that wait for upload. Is called from the workers' threads.
    virtual QStringList TakePendingUploads() = 0;

public slots:
    virtual void on_PostStepModelessDialog(SbProcessingStep* step) = 0;
    virtual void on_DisplayReportUpdate(SbProcessingStep* step, QString message, QColor color) = 0;
    virtual void on_ClearDisplayReport() = 0;
    virtual void on_CloseDisplayReport() = 0;
    /// Answers with updateProject.
    virtual void onProjectInformation() = 0;

signals:
    void updateProject(KajProject* project);
};
