// The About box: the program's title and version.
#pragma once

#include <QDialog>

class VokApp;

class VokAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VokAboutDlg(const VokApp& application);
};
