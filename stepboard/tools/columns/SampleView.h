// Fixed-column text under a ruler, with two vertical lines that mark the columns of a field. Lines do not
// wrap; the ruler and the markers scroll with them.
#pragma once

#include <QPlainTextEdit>

#include <optional>
#include <utility>

class QLabel;

class SampleView : public QPlainTextEdit
{
public:
    explicit SampleView(const QString& ruler, QWidget* parent = nullptr);

    /// Before the first column and after the last, counted from 1.
    void MoveMarkers(int firstColumn, int lastColumn);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int right, int down) override;

private:
    double CharacterWidth() const;
    /// The pixel, from the viewport's left, at which so many columns end.
    int EdgeAfter(double columns) const;
    QFrame* MakeMarker(const QString& name);
    void PlaceOverlay();

    /// Covers the ruler's strip and the viewport, and clips the ruler and the markers to them.
    QWidget* m_overlay;
    QLabel* m_ruler;
    QFrame* m_startMarker;
    QFrame* m_stopMarker;
    std::optional<std::pair<int, int>> m_marked;
};
