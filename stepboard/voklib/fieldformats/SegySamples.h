// The samples of one SEG-Y trace as its format code stores them, in either byte order.
#pragma once

#include <bit>
#include <span>

/// 4 for codes 1, 2 and 5, 2 for 3, 1 for 8; 0 for a code that is neither read nor written here.
int SegySampleBytes(int format);
/// Fills `samples` from as many stored samples as `bytes` holds (1 IBM, 2 and 3 integers, 5 IEEE, 8 one
/// byte). False, with nothing set, for another code.
bool DecodeSamples(std::span<const char> bytes, int format, std::endian order, std::span<double> samples);
/// The reverse: integers are rounded and held to their range.
bool EncodeSamples(std::span<const double> samples, int format, std::endian order, std::span<char> bytes);
