// The editor of an SPS or VSP file: its records in a spreadsheet, and the points of a point file on a map.
// The four kinds of file differ only in a Look.
#pragma once

#include "steps/auxiliary/CardEditor.h"
#include "steps/auxiliary/SurveyCardSteps.h"

#include <QGraphicsScene>

#include <functional>
#include <memory>
#include <vector>

class KajProject;

class SurveyCardEditor : public CardEditor
{
public:
    enum class Map { None, Sps, Vsp };

    /// The texts of the tool buttons that are not alike in all kinds.
    struct ToolTexts
    {
        QString Copy = "Copy selected cells";
        QString Paste = "Paste into selected cells";
        QString ClearName = "ClearCells";
        QString Clear = "Clear selected cells";
    };

    struct Look
    {
        CardEditor::Options Editor;
        QString GroupName;
        QString GroupTitle;
        bool NameIsEditable = false;
        QSize Size;
        ToolTexts Tools;
        bool HasHelp = false;
        QStringList ColumnTitles;
        int ColumnWidth = 100;
        std::vector<int> HiddenColumns;
        SheetController::CopyShape Copying = SheetController::CopyShape::Block;
        /// Of the warning that the fill needs a single column.
        QString FillTitle;
        Map MapKind = Map::None;
        bool OpensOnMap = false;
        /// Runs the column analyzer of the kind on the file, and gives the dialog's result.
        std::function<int(QWidget* parent, const KajProject* project, const QString& fileName)> Analyze;
    };

    static constexpr QSize SpsMapSize{828, 486};
    static constexpr QSize VspMapSize{828, 527};

    SurveyCardEditor(SurveyCardStep& step, const Look& look);
    ~SurveyCardEditor() override;

    void on_AddRows_clicked();
    void on_InsertRow_clicked() { Sheet().InsertRow(); }
    void on_DeleteRow_clicked() { Sheet().DeleteRows(); }
    void on_ClearCells_clicked() { Sheet().ClearCells(); }
    void on_Copy_clicked() { Sheet().Copy(m_look.Copying); }
    void on_Paste_clicked() { Sheet().Paste(); }
    void on_Calculator_clicked();
    void on_FillColumn_clicked() { Sheet().FillColumn(m_look.FillTitle); }
    void on_Analyze_clicked();

    // The map of the SPS points.

    void on_SpsPlotType_activated();
    /// False when no scale was chosen.
    bool on_SelectColorScale_clicked();
    void on_CreateColorScale_clicked();
    /// Saves the map as an image, where and as the user says.
    void on_CaptureImage_clicked();
    void on_AnnotateImage_clicked() {}
    /// Draws the map if it is out of date.
    void on_tabWidget_currentChanged();

private:
    void ShowCard() override;
    void ShowChanges() override { ShowMap(); }

    /// Now, if the map is in view; otherwise when it comes into view.
    void ShowMap();
    void DrawMap();
    QString ColorScaleFolder() const;

    const Look m_look;
    std::unique_ptr<QGraphicsScene> m_map;
    bool m_mapIsOld = false;
    /// The scale that the user chose, which stays for every new drawing.
    QString m_colorScale;
};

class SbPointSPSDlg : public SurveyCardEditor
{
public:
    explicit SbPointSPSDlg(SbPointSPS& step);
};

class SbObserverSPSDlg : public SurveyCardEditor
{
public:
    explicit SbObserverSPSDlg(SbObserverSPS& step);
};

class SbVspPointDlg : public SurveyCardEditor
{
public:
    explicit SbVspPointDlg(SbVspPoint& step);
};

class SbVspObserverDlg : public SurveyCardEditor
{
public:
    explicit SbVspObserverDlg(SbVspObserver& step);
};
