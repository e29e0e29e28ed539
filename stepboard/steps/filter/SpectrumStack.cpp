/*
 * Keeps spectra last in, first out, in one chunk of memory that is written to a scratch file each
 * time it fills and read back as the pops reach it. With 10 spectra and a chunk of 4, pushes 4 and
 * 8 write a chunk, and the last two stay in memory.
 */
#include "steps/filter/SpectrumStack.h"

#include <algorithm>

using numerics::complex;

bool SpectrumStack::Open(int count, int bins, int mostInMemory)
{
    m_count = 0;
    if (const int wanted = std::min(count, mostInMemory); wanted != m_chunkCount || bins != m_chunk.columns())
        AllocateChunk(wanted, bins);
    // The file is closed before it is removed, as Windows does not delete an open one.
    m_file.reset();
    m_scratch.RemoveAll();
    // Without a file AtChunkEnd stays false, so Push and Pop work in memory alone.
    if (m_chunkCount == count)
        return true;
    const QString path = m_scratch.NewFile(m_scratchFolder, ".spectra");
    return (!path.isEmpty() && m_file.emplace(path).open(QIODevice::ReadWrite | QIODevice::Truncate)) ||
           Fail("Could not open temp file. Correct and re-submit.\n");
}

// Halves the chunk until it fits.
void SpectrumStack::AllocateChunk(int spectra, int bins)
{
    for (m_chunkCount = spectra;; m_chunkCount /= 2) {
        try {
            m_chunk = numerics::WorkArray<complex, 2>(bins, m_chunkCount);
            return;
        } catch (const numerics::AllocationError&) {
            // A single spectrum that does not fit is passed on to the caller; halving 1 would give
            // 0.
            if (m_chunkCount <= 1)
                throw;
        }
    }
}

bool SpectrumStack::Push(std::span<const complex> spectrum)
{
    std::ranges::copy(spectrum, m_chunk[m_count++ % m_chunkCount].begin());
    if (!AtChunkEnd())
        return true;
    const bool written =
        m_file->write(reinterpret_cast<const char*>(m_chunk.data()), ChunkBytes()) == ChunkBytes();
    // QFile buffers its writes, so a full disk may show only at the flush.
    return (written && m_file->flush()) || Fail("Temporary file write error.\n");
}

bool SpectrumStack::Pop(std::span<complex> spectrum)
{
    // In that example, the third pop finds m_count at 8, reads chunk 8 / 4 - 1 = 1 and takes slot
    // 7 % 4 = 3.
    if (AtChunkEnd()) {
        if (!m_file->seek((m_count / m_chunkCount - 1) * ChunkBytes()))
            return Fail("Could not set for reading temp file.\n");
        if (m_file->read(reinterpret_cast<char*>(m_chunk.data()), ChunkBytes()) != ChunkBytes())
            return Fail("Temporary file read error.\n");
    }
    std::ranges::copy(m_chunk[--m_count % m_chunkCount], spectrum.begin());
    return true;
}

bool SpectrumStack::Fail(const char* text) const
{
    m_console->Error(text, true);
    return false;
}
