// A small dialog that shows the signal and the noise windows of two window definition cards in a frame of
// offset against two-way time.
#pragma once

#include "voklib/geometry/WindowDefinition.h"

#include <QDialog>

#include <memory>

class QGraphicsScene;
class QGraphicsView;
class VokConsole;

class Signal2NoiseWindows : public QDialog
{
public:
    static constexpr int Margin = 48; ///< pixels on every side of the frame

    Signal2NoiseWindows(QWidget* parent, VokConsole* console, const QString& signalFile,
                        const QString& noiseFile);
    ~Signal2NoiseWindows() override;

    QGraphicsScene& Scene() const { return *m_scene; }

private:
    struct Range
    {
        double Minimum, Maximum;
        double Span() const { return Maximum - Minimum; }
    };

    static std::unique_ptr<WindowDefinition> LoadCard(VokConsole* console, const QString& file);
    void FindRange();
    void DrawFrame();
    void DrawTimeGrid(const QFont& font, double lineHeight);
    void DrawOffsetGrid(const QFont& font);
    void DrawWindows(const WindowDefinition& card, const QColor& colour);
    QPointF At(double offset, double time) const;

    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    int m_width = 0, m_height = 0;
    std::unique_ptr<WindowDefinition> m_signal, m_noise;
    Range m_offsets{0, 1000}, m_times{0, 1000};
    double m_offsetScale = 1, m_timeScale = 1; ///< pixels per offset unit and per millisecond
};
