/*
 * Lists the XML files of one folder and shows the clicked one as a vertical gradient. A click
 * stores the path in m_fileName and PaintPreview reads that file; Choose runs the dialog and hands
 * back the stored path once it is accepted.
 */
#include "widgets/ColorScaleViewer.h"

#include "widgets/ColorScaleDescription.h"
#include "widgets/FixedView.h"

#include <QDir>
#include <QListWidget>

namespace Ui {
Form ColorScaleViewerUi()
{
    return Column{Row{Custom<QListWidget>("listWidget"), Custom("ColorBar", "",
                                                                [] {
                                                                    return new FixedView({50, 320});
                                                                })},
                  Buttons{Button("Select", "Select").Default().OnClick(&FormDialog::on_Ok_clicked),
                          Button("Close", "Close")}};
}
} // namespace Ui

ColorScaleViewer::ColorScaleViewer(const QString& folder, QWidget* parent)
    : FormDialog({.Name = "ColorScaleViewerUi", .Title = "Color Scale Viewer"}, Ui::ColorScaleViewerUi(),
                 parent),
      m_folder(folder)
{
    auto& list = Widget<QListWidget>("listWidget");
    // To QDir, no folder means the current one.
    if (!folder.isEmpty())
        list.addItems(QDir(folder).entryList({"*.xml"}, QDir::AllEntries, QDir::Name | QDir::IgnoreCase));
    connect(&list, &QListWidget::clicked, this, &ColorScaleViewer::on_listWidget_clicked);
}

QString ColorScaleViewer::Choose(const QString& folder, QWidget* parent)
{
    ColorScaleViewer viewer(folder, parent);
    // Accepting without a click also gives an empty string, so callers need to test for nothing
    // else.
    return viewer.exec() == Accepted ? viewer.GetFileName() : QString();
}

void ColorScaleViewer::on_listWidget_clicked(const QModelIndex& index)
{
    m_fileName = m_folder + '/' + index.data().toString();
    PaintPreview();
}

void ColorScaleViewer::PaintPreview()
{
    const ColorScaleDescription scale(m_fileName);
    QGraphicsScene& scene = *Widget<FixedView>("ColorBar").scene();
    const QRectF area = scene.sceneRect();
    // Deletes the rectangle of the previous preview, which would otherwise stay in the scene.
    scene.clear();
    // Scene y grows downwards, so starting at the bottom left puts index 0 at the bottom.
    scene.addRect(
        area, Qt::NoPen,
        ColorScaleGradient(scale.GetPicks(), scale.NumberOfColors(), area.bottomLeft(), area.topLeft()));
}
