// A disk on which the writer is killed at its k-th rename or removal of a file below a folder: that call
// and every later one there fail, as a killed process makes no more, so that the files stand as the kill
// left them. The process goes on, and a test then runs the next job on what the kill left. Run an operation
// with k = 1, 2, ... until it makes fewer such calls than k, and a kill has fallen at each of them.
//
// A test may also hold the writer at the k-th call (Hold), and let it go on (Release), to look at what
// another job sees meanwhile.
#pragma once

#include <QString>

#include <functional>

class HaltingDisk
{
public:
    /// `haltAt` counts from 1; 0 halts nothing and only counts.
    HaltingDisk(const QString& folder, int haltAt);
    ~HaltingDisk();
    HaltingDisk(const HaltingDisk&) = delete;
    HaltingDisk& operator=(const HaltingDisk&) = delete;

    /// The renames and removals counted so far.
    int Calls() const;
    /// Whether the kill came.
    bool Halted() const { return m_haltAt > 0 && Calls() >= m_haltAt; }

    /// Instead of the kill, the k-th call waits, on whichever thread makes it, until Release; `reached` runs
    /// as it begins to wait.
    static void Hold(const QString& folder, int holdAt, std::function<void()> reached);
    static void Release();

private:
    int m_haltAt;
};
