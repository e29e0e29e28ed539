// The lines of a volume that a 3-D filter holds while its window along the lines fills: the last
// `depth` lines, oldest first. A line is given out once the window centred on it is whole; at the end
// of the volume the lines after the last centre follow, and a volume shorter than the window is given
// out whole at its end. The copies of a step share one, and take the records in order.
#pragma once

#include <deque>
#include <vector>

template <class Line>
class HeldLines
{
public:
    std::deque<Line> Lines;

    /// Adds the newest line, and drops the oldest when the window is full.
    void Add(Line line, int depth)
    {
        Lines.push_back(std::move(line));
        ++m_entered;
        if (static_cast<int>(Lines.size()) > depth)
            Lines.pop_front();
        m_added = true;
    }

    /// The positions in Lines that leave with this call, in order, and the volume ends with it when
    /// `volumeEnds`. Call once a record, after Add or instead of it.
    std::vector<int> Ready(int depth, bool volumeEnds)
    {
        const int centre = depth - 1 - depth / 2;
        std::vector<int> ready;
        if (m_added && m_entered == depth) {
            for (int line = 0; line <= centre; ++line)
                ready.push_back(line);
        } else if (m_added && m_entered > depth) {
            ready.push_back(centre);
        }
        if (volumeEnds) {
            const int first = m_entered >= depth ? centre + 1 : 0;
            for (int line = first; line < static_cast<int>(Lines.size()); ++line)
                ready.push_back(line);
        }
        m_added = false;
        return ready;
    }

    /// After the lines of an ended volume have been given out.
    void Restart()
    {
        Lines.clear();
        m_entered = 0;
    }

private:
    int m_entered = 0;
    bool m_added = false;
};
