// The lines in the console's text widget. Their number is bounded: when there are too many the oldest go,
// but errors and warnings outlast the progress lines of a long job.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <vector>

class ConsoleView
{
public:
    static constexpr std::size_t MostLines = 10'000;

    struct Line
    {
        QString Text;
        QColor Color;
        bool IsProblem = false;
    };

    /// The widget may be null, and may be destroyed first.
    explicit ConsoleView(QTextEdit* widget);

    QTextEdit* Widget() const { return m_widget; }

    /// While the widget is in overwrite mode, the line replaces the last one. Nothing shows before Draw.
    void Add(Line line);
    void Draw();

private:
    void DropOldLines();

    QPointer<QTextEdit> m_widget;
    std::vector<Line> m_lines;
    std::size_t m_drawn = 0; ///< How many of them the widget shows; 0 makes it start afresh.
};
