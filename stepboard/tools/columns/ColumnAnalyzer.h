// The dialog in which the user marks where each field of a fixed-column file lies, sees the range of its
// values, and saves the layout as the file's format. It ends accepted once a format has been written.
// ColumnAnalyzers.h has the seven kinds.
#pragma once

#include "tools/columns/AnalyzerDescription.h"

class ColumnAnalyzer : public FormDialog
{
public:
    void on_Save_clicked();
    void on_Default_clicked();

    /// After a change of the lines that count.
    void AnalyzeSample();

protected:
    /// `samplePath` is absolute, or empty for a step that has no file yet.
    ColumnAnalyzer(const AnalyzerDescription& description, const QString& samplePath, QWidget* parent);

private:
    enum class Side { Start, End };

    ColumnAnalyzer(const AnalyzerDescription& description, const QString& samplePath,
                   const SurveyColumnLayout& layout, QWidget* parent);

    void LoadSample();
    void ConnectField(const AnalyzerField& field);
    void ChangeColumn(const AnalyzerField& field, Side side, int column);
    void MoveMarkers(const AnalyzerField& field);
    void AnalyzeField(const AnalyzerField& field, bool afterChange);
    ColumnSample::Selection CountedLines() const;

    SurveyColumnLayout ReadLayoutFromForm();
    void SaveFormat(const QString& describedFile);

    const AnalyzerDescription m_description;
    std::vector<AnalyzerField> m_fields;
    const QString m_samplePath;
    /// As it was read, with the columns that the user has changed. The boxes cannot hold every column.
    SurveyColumnLayout m_layout;
    ColumnSample m_sample;
    bool m_live = false;
    /// The receiver of the boxes' signals, which so cannot arrive once the members are gone.
    QObject m_receiver;
};
