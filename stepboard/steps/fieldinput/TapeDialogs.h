// The two small dialogs of the tape input: one lists the registry's drives and opens the one chosen, the
// other positions the tape in one drive (rewind, skips of blocks or files, end of data) so that reading
// starts at a chosen record.
#pragma once

#include "base/VokConsole.h"
#include "voklib/devices/VokDevice.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class ScsiPort;
class TapeDevice;

class VTapeSelectDlg : public QDialog
{
    Q_OBJECT

public:
    VTapeSelectDlg(ScsiPort& drives, QWidget* parent, OpenMode mode);

    /// Null until a drive is chosen.
    TapeDevice* SelectedDrive() const { return m_selected; }

public slots:
    void on_Close_clicked();
    void on_DriveList_doubleClicked();

private:
    ScsiPort& m_drives;
    OpenMode m_mode;
    TapeDevice* m_selected = nullptr;
    QListWidget* m_list;
};

class TapeMiniControl : public QDialog
{
    Q_OBJECT

public:
    TapeMiniControl(QWidget* parent, VokConsole* console, TapeDevice& drive);

public slots:
    void on_SkipCount_textChanged(const QString& text);
    void on_Rewind_clicked();
    void on_SkipEOD_clicked();
    void on_ForwardSkipBlock_clicked();
    void on_ForwardSkipFile_clicked();
    void on_ReverseSkipBlock_clicked();
    void on_ReverseSkipFile_clicked();

private:
    int Count() const;
    void Report(bool done, const QString& text, int count) const;

    VokConsole* m_console;
    TapeDevice& m_drive;
    QLineEdit* m_count;
};
