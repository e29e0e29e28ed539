#include "steps/filter/SpectrumStack.h"

#include <algorithm>

using numerics::complex;

bool SpectrumStack::Open(int count, int bins, int mostInMemory)
{
    for (m_chunkCount = std::min(count, mostInMemory);; m_chunkCount /= 2) {
        try {
            m_chunk = numerics::WorkArray<complex, 2>(bins, m_chunkCount);
            break;
        } catch (const numerics::AllocationError&) {
            if (m_chunkCount <= 1)
                throw;
        }
    }
    return m_chunkCount == count || m_file.emplace().open() ||
           Fail("Could not open temp file. Correct and re-submit.\n");
}

bool SpectrumStack::Push(std::span<const complex> spectrum)
{
    std::ranges::copy(spectrum, m_chunk[m_count++ % m_chunkCount].begin());
    if (!AtChunkEnd())
        return true;
    const bool written =
        m_file->write(reinterpret_cast<const char*>(m_chunk.data()), ChunkBytes()) == ChunkBytes();
    return (written && m_file->flush()) || Fail("Temporary file write error.\n");
}

bool SpectrumStack::Pop(std::span<complex> spectrum)
{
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
    m_console->Warning(text, true);
    return false;
}
