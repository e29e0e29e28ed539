/*
 * Shows the step's file in a modal index viewer; false if the file is missing.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "tools/index/IndexViewer.h"

bool SbSeismicFile::ShowIndexViewer(QWidget* parent)
{
    if (!SegyFileExists())
        return false;
    IndexViewer viewer(parent, Console(), GetAbsoluteFileName());
    viewer.exec();
    return true;
}
