#include "engine/ConsoleView.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace {

// Lines are dropped in bulk, so that redrawing the rest costs little for each new one.
constexpr std::size_t RecentLinesKept = 2'000;
constexpr std::size_t OldProblemsKept = 1'000;

// Unless the user has scrolled away from it.
void FollowTheEnd(QScrollBar* bar)
{
    QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                     [bar, end = bar->maximum()](int, int newEnd) mutable {
                         if (bar->value() >= std::exchange(end, newEnd))
                             bar->setValue(newEnd);
                     });
}

} // namespace

ConsoleView::ConsoleView(QTextEdit* widget) : m_widget(widget)
{
    if (!widget)
        return;
    widget->setUndoRedoEnabled(false);
    FollowTheEnd(widget->verticalScrollBar());
}

void ConsoleView::Add(Line line)
{
    if (m_widget->overwriteMode() && !m_lines.empty()) {
        m_lines.pop_back();
        m_drawn = 0;
    }
    if (m_lines.size() == MostLines)
        DropOldLines();
    m_lines.push_back(std::move(line));
}

// Of the old problems the first are kept: later ones tend to follow from them.
void ConsoleView::DropOldLines()
{
    const auto recent = m_lines.end() - RecentLinesKept;
    const auto problemsEnd =
        std::remove_if(m_lines.begin(), recent, [](const Line& line) { return !line.IsProblem; });
    m_lines.erase(std::min(problemsEnd, m_lines.begin() + OldProblemsKept), recent);
    m_drawn = 0;
}

void ConsoleView::Draw()
{
    if (!m_widget || m_drawn == m_lines.size())
        return;
    if (m_drawn == 0)
        m_widget->clear();

    QTextCursor cursor(m_widget->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (QTextCharFormat format; m_drawn < m_lines.size(); ++m_drawn) {
        if (m_drawn > 0)
            cursor.insertBlock();
        format.setForeground(m_lines[m_drawn].Color);
        cursor.insertText(m_lines[m_drawn].Text, format);
    }
    cursor.endEditBlock();
}
