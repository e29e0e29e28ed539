// The samples of one SEG-Y trace, from and to the bytes of the file. Both directions convert as many
// samples as both sides hold and fill the rest of the target with zeros. Fixed point with gain is all zeros.
#pragma once

#include "voklib/seismic/DatasetDescription.h"

#include <bit>
#include <span>

/// In bytes; 0 for a code that is not known.
constexpr int SampleSize(SampleFormat format)
{
    switch (format) {
    case SampleFormat::IbmFloat:
    case SampleFormat::Int32:
    case SampleFormat::FixedPointWithGain:
    case SampleFormat::IeeeFloat: return 4;
    case SampleFormat::Int16: return 2;
    case SampleFormat::Int8: return 1;
    default: return 0;
    }
}

/// Codes that later revisions of the standard give samples of other sizes or encodings: 8-byte floats,
/// 3- and 8-byte integers and the unsigned integers. A file of such samples is refused, not guessed at.
constexpr bool IsUnreadSampleFormat(SampleFormat format)
{
    switch (static_cast<int>(format)) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16: return true;
    default: return false;
    }
}

void DecodeSamples(std::span<const char> bytes, SampleFormat format, std::endian order,
                   std::span<double> samples);

/// Both directions reverse the bytes in the pass that converts, with wider vectors, where the processor
/// has them; elsewhere a block at a time before or after it. The results are the same bits. A test turns
/// the wider vectors off to see the other loops.
void UseWideSampleVectors(bool use);

/// Integer formats drop the fraction. False when a sample had to be clipped. `largestMagnitude`, when
/// given, receives what SeismicTrace::LargestMagnitude would give for `samples`, found in the same pass.
bool EncodeSamples(std::span<const double> samples, SampleFormat format, std::endian order,
                   std::span<char> bytes, float* largestMagnitude = nullptr);
