// The window in which the user enters the shot that comes next beside an interrogator, and its spread:
// which channels lie on which receiver line segment. It stays open beside the flow editor; each field is
// stored as its editing ends, the table only by "Save spread".
#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;
class SbTcpipFieldFiles;

class SbSilixaShotNumberDlg : public QDialog
{
public:
    explicit SbSilixaShotNumberDlg(SbTcpipFieldFiles& step, QWidget* parent = nullptr);

    void on_Cancel_clicked();
    void on_NumberOfRows_edited();
    void on_FieldFileNumber_edited();
    void on_SourceLine_edited();
    void on_SourceLocation_edited();
    void on_SaveSpread_clicked();

    void FillRow(int row);
    /// The table and the step's spread get `count` rows; new ones take the default values.
    void SetRows(int count);
    void SaveSpread();

private:
    SbTcpipFieldFiles& m_step;
    QLineEdit* m_sourceLine;
    QLineEdit* m_sourceLocation;
    QLineEdit* m_fieldFile;
    QLineEdit* m_rows;
    QTableWidget* m_table;
};
