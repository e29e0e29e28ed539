// Holds the spectra of a record between a pass over its traces and the pass back. They stay in memory if
// there is room; otherwise whole chunks of them wait in a scratch file of the job's own in the folder
// given, which goes with the record. Failures are reported.
#pragma once

#include "base/VokConsole.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/kit/JobScratchFiles.h"

#include <QFile>

#include <optional>
#include <span>

class SpectrumStack
{
public:
    SpectrumStack(VokConsole* console, QString scratchFolder)
        : m_console(console), m_scratchFolder(std::move(scratchFolder))
    {}

    /// Makes room for `count` spectra, of which no more than `mostInMemory` stay in memory. Throws when
    /// not even one fits. What an earlier Open held is dropped, but memory of the same size is kept.
    bool Open(int count, int bins, int mostInMemory = INT_MAX);
    bool Push(std::span<const numerics::complex> spectrum);
    /// Last in, first out. All spectra are pushed before the first is popped.
    bool Pop(std::span<numerics::complex> spectrum);

private:
    qint64 ChunkBytes() const { return std::ssize(m_chunk) * qint64{sizeof(numerics::complex)}; }
    bool AtChunkEnd() const { return m_file && m_count % m_chunkCount == 0; }
    void AllocateChunk(int spectra, int bins);
    bool Fail(const char* text) const;

    VokConsole* m_console;
    numerics::WorkArray<numerics::complex, 2> m_chunk;
    int m_chunkCount = 0;
    int m_count = 0;
    QString m_scratchFolder;
    JobScratchFiles m_scratch;
    std::optional<QFile> m_file;
};
