// Looks inside the SEG-D field files of one folder, through the Sercel reader: the general, extended,
// channel set and external headers, a hex dump of any byte range, the trace headers with their export, and
// a picture of the traces. Files are only read.
#pragma once

#include "base/VokConsole.h"
#include "tools/segy/TraceDisplayParameters.h"
#include "widgets/form/FormDialog.h"

#include <memory>

class SercelData;
class SeismicRecord;
class SegdTraceTableModel;
class TraceDisplay;

class SegdAnalyzer : public FormDialog
{
    Q_OBJECT

public:
    /// `path` is a field file, or a folder to choose files from. A null console is the silent one.
    SegdAnalyzer(VokConsole* console, QWidget* parent, const QString& path);
    ~SegdAnalyzer() override;

    // What the form calls.
    void on_DirBrowse_clicked();
    void on_FileList_currentIndexChanged();
    void on_ChannelSet_valueChanged();
    void on_HexRefresh_clicked();
    void on_HexStartByte_valueChanged();
    void on_FirstDumpTrace_valueChanged();
    void on_DumpTraceCount_valueChanged();
    void on_OutputToFile_clicked();
    void on_Display_changed();

    /// The record of the open file; null without one.
    const SeismicRecord* Record() const { return m_record.get(); }
    const SercelData* Reader() const { return m_reader.get(); }
    const TraceDisplay* TraceView() const { return m_traceView; }

private:
    /// Drops the reader, with all that was made from it, and reads the file.
    void OpenFile(const QString& fileName);
    void FillFileList();
    void ShowGeneralHeader();
    void ShowTraceHeaderTable();
    void ShowTraceDisplay();
    void InitDisplayParameters();
    QString FilePath() const;

    VokConsole* m_console;
    QString m_directory;
    QString m_fileName;
    std::unique_ptr<SercelData> m_reader;
    std::unique_ptr<SeismicRecord> m_record;
    std::unique_ptr<SegdTraceTableModel> m_headerModel;
    TraceDisplay* m_traceView = nullptr;
    TraceDisplayParameters m_displayParams;
    bool m_loading = false; ///< While the dialog sets its own controls, their slots do nothing.
};
