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

void DecodeSamples(std::span<const char> bytes, SampleFormat format, std::endian order,
                   std::span<double> samples);

/// Integer formats drop the fraction. False when a sample had to be clipped.
bool EncodeSamples(std::span<const double> samples, SampleFormat format, std::endian order,
                   std::span<char> bytes);
