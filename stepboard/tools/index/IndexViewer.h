// Looks into the trace-header index of a SEG-Y dataset: the range of 42 header fields over all traces, the
// records that four sort keys and a record rule make, the headers of one record in a table, and one of
// their columns as a row of dots. It works on a dataset of its own and changes no file, but that it deletes
// an index too old to be read, with its backup.
#pragma once

#include "voklib/seismic/DataSortKeys.h"
#include "widgets/form/FormDialog.h"

#include <memory>
#include <vector>

class QGraphicsScene;
class SegyData;
class SegyIndex;
class SeismicRecord;
class TraceHeaderKeyMap;
class TraceHeaderModel;
class VokConsole;

class IndexViewer : public FormDialog
{
    Q_OBJECT

public:
    /// `dataPath` is the absolute path of the data file. Without a readable index the window opens empty.
    IndexViewer(QWidget* parent, VokConsole* console, const QString& dataPath);
    ~IndexViewer() override;

    // What the lists, the table and the buttons call.
    void on_PrimarySelection(int entry) { ChooseSortKey(0, entry); }
    void on_SecondarySelection(int entry) { ChooseSortKey(1, entry); }
    void on_TertiarySelection(int entry) { ChooseSortKey(2, entry); }
    void on_QuaternarySelection(int entry) { ChooseSortKey(3, entry); }
    void on_RecordCreation(int entry);
    void on_RecordSelector(int entry);
    void on_Next_clicked();
    void on_Previous_clicked();
    void on_Sort();
    void on_Copy_clicked();
    void on_activeColumn(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Initialize();
    bool LoadIndex();
    void ConnectLists();
    void FillSortKeyLists();
    void ShowSortKeys();
    void ShowHeaderRanges();
    void FillRecordSelector();
    void ShowRecordTable();
    void ReadCurrentRecord();
    void NewPlotScene();
    void ReplacePlotScene();
    void CollectPlotValues();
    void DrawPlot();

    void ChooseSortKey(int level, int entry);
    /// The entry of a sort-key list that names `key`; 0 ("None") for a key that the index lacks.
    int EntryOfKey(TraceHeaderKey key) const;
    int RecordCount() const;

    VokConsole* m_console;
    QString m_dataPath;
    QStringList m_columnTitles;
    QStringList m_keyNames;
    std::unique_ptr<SegyData> m_dataset;
    std::unique_ptr<SeismicRecord> m_record;
    std::unique_ptr<TraceHeaderModel> m_headerModel;
    std::unique_ptr<QGraphicsScene> m_plotScene;
    const SegyIndex* m_index = nullptr;
    const TraceHeaderKeyMap* m_keyMap = nullptr;
    DataSortKeys* m_sortKeys = nullptr; ///< The dataset's own, which the lists change.

    int m_plotColumn = 2; ///< "Trace number"
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_plotMargin = 8; ///< Pixels, as are the dot's sides.
    int m_dotWidth = 4;
    int m_dotHeight = 4;
    double m_xStep = 0;
    double m_yScale = 0;
    double m_plotMin = 0;
    double m_plotMax = 0;
    std::vector<double> m_plotValues;
    bool m_plotFitsView = false;
};
