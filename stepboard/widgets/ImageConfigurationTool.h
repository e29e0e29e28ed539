// Georeferences a background image of the maps. The user lays two easting and two northing lines over
// the image and types their coordinates; from these the extent of the whole image is worked out and
// written to its configuration file.
#pragma once

#include <QDialog>
#include <QRectF>

#include <optional>

class QFrame;
class QGraphicsLineItem;
class QGraphicsView;
class QLineEdit;
class QSlider;
class QToolButton;

class ImageConfigurationTool : public QDialog
{
public:
    /// `extent` is the one in force, as ImageConfigurationFormat holds it; empty when there is none.
    ImageConfigurationTool(const QString& imageFile, const QRectF& extent, QWidget* parent = nullptr);

private:
    /// A line over the image, with the slider that moves it and the field for its coordinate.
    struct Guide
    {
        QSlider* Slider = nullptr; ///< In pixels from the left, or from the bottom.
        QLineEdit* Field = nullptr;
        QFrame* Tick = nullptr;
        QGraphicsLineItem* Line = nullptr;
    };

    struct Axis
    {
        Guide Minimum;
        Guide Maximum;
    };

    struct Span
    {
        double Origin;
        double Range;
    };

    void CreateWidgets();
    Axis CreateAxis(const QString& name, Qt::Orientation orientation);
    Guide CreateGuide(const QString& name, Qt::Orientation orientation, int distanceFromView);
    QToolButton* CreateButton(const QString& name, const QRect& place);
    void LoadImage();
    void ShowExtent(const Axis& axis, Span span);
    void PlaceGuide(const Guide& guide);

    /// Nothing when the two guides do not determine it.
    static std::optional<Span> SpanOf(const Axis& axis);
    void on_Save_clicked();

    QString m_imageFile;
    QGraphicsView* m_view = nullptr;
    Axis m_easting;
    Axis m_northing;
};
