// Finds out how an unknown SEG-Y file is laid out. The user tries byte orders, positions and data types,
// sees at once what the file holds there, and saves the layout as a format file. The file is only read.
//
// SegyAnalysis.cpp has the file and its headers, SegyAnalysisViews.cpp the three pictures of its samples.
#pragma once

#include "base/VokConsole.h"
#include "voklib/segy/SegyFormat.h"
#include "widgets/form/FormDialog.h"

#include <memory>
#include <optional>

class SegyData;
struct SegyBinaryHeader;
struct TraceDisplayParameters;
struct TraceWindow;

class SegyAnalysis : public FormDialog
{
    Q_OBJECT

public:
    /// It starts from the format file, or from the standard layout if there is none. `fileName` may be empty.
    SegyAnalysis(VokConsole* console, const QString& browseDirectory, QWidget* parent,
                 const QString& formatFileName, const QString& fileName);
    ~SegyAnalysis() override;

    /// The format that the page spells out.
    SegyFormat BuildFormat() const;

    // What the form calls.
    void onFileBrowse();
    void onCreateFormat();
    void on_ByteOrder_changed();
    void on_TextCode_changed();
    void on_BinaryWord_changed();
    void on_Override_changed();
    void on_SampleFormat_changed();
    void on_TraceWord_changed();
    void on_FirstTraceInRange_valueChanged();
    void on_LastTraceInRange_valueChanged();

    void ShowImage();
    void on_LastDisplayTrace_valueChanged();
    void on_CreateSpectra_clicked();
    void on_CreateHistogram_clicked();
    /// `plot` is "Spectra" or "Histogram".
    void on_StartTime_editingFinished(const QString& plot);
    void on_EndTime_editingFinished(const QString& plot);

Q_SIGNALS:
    /// The user has saved a format.
    void formatInfo(const QString& formatFileName);

private:
    enum class Fractions { Cut, Shown };

    bool IsIdle() const { return m_data && !m_busy; }

    void LoadFile(const QString& fileName);
    void SetTitle();
    void OpenData(const SegyFormat& format);
    void Reopen(SegyFormat format, std::optional<SampleFormat> sampleFormat);
    void InitTraceRanges();

    void RefreshPage(Fractions fractions);
    void ShowTextHeader();
    void ShowBinaryHeader();
    void ShowBinaryHeaderWords(const SegyBinaryHeader& words);
    void ShowTraceHeaders(Fractions fractions);
    void RefreshTraces();

    void InitDisplayParameters();
    TraceDisplayParameters DisplayParameters() const;
    TraceWindow WindowOf(const QString& plot) const;
    void ShowView(const QString& frame, QWidget* view);

    VokConsole* m_console;
    QString m_browseDirectory;
    QString m_formatFileName;
    QString m_fileName;
    std::unique_ptr<SegyData> m_data; ///< Null until a file is loaded. Its format is the one being tried.
    bool m_busy = false;              ///< The dialog itself is setting the controls.
};
