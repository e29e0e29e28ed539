// Writers of SEG-D and SEG-2 field files for the tests. They are made from the published SEG-D 2.1 and 3.0
// and SEG-2 standards and from the recorder layouts that the readers are to understand, and share no code
// with the readers: every number is packed here by hand.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct SegdChannelSetSpec
{
    int Type = 1; ///< 1 seismic; 9 auxiliary, say.
    int Channels = 1;
    int Extensions = 1;
    std::uint8_t Descale7 = 0; ///< Descriptor bytes 7 and 8: the descale exponent.
    std::uint8_t Descale8 = 0;
    float Descale3 = 0; ///< Revision 3: the descale multiplier.
    /// Descriptor byte 12, high nibble: the set takes 2^n samples in each base scan interval.
    int SubscanExponent = 0;
};

struct SegdFile
{
    /// Standard: SEG-D 2.1 with its standard trace header extensions. Sercel: the Sercel layout of
    /// revision 2.1 (three general blocks, a 32-block extended header, seven trace header extensions).
    /// SercelRev3: SEG-D 3.0 headers of a Sercel recorder, 96-byte channel sets.
    enum class Layout { Standard, Sercel, SercelRev3 };

    Layout Kind = Layout::Standard;
    int RevisionMajor = 2;
    int RevisionMinor = 1;
    int FormatCode = 8058;
    int FileNumber = 1; ///< Above 9999 it goes to general header block 2.
    int Year = 24;      ///< Two digits.
    int Day = 60;
    int Hour = 7, Minute = 5, Second = 9;
    int ScanCode = 32; ///< Base scan interval in sixteenths of a millisecond.
    int RecordLengthMs = 2000;
    bool ExtendedRecordLength = true; ///< The length in block 2, and FFF in block 1.
    int GeneralBlocks = 3;
    int SkewBlocks = 0;
    int ExtendedBlocks = 0;
    QByteArray External; ///< Whole blocks; padded.
    QByteArray Prefix;   ///< Bytes before the headers: an id block, or 128 bytes of a G3i file.
    std::vector<SegdChannelSetSpec> ChannelSets{{}};
    int SamplesPerTrace = 0; ///< 0: the record length over the interval.
    /// The samples of trace `index` of the record, from 0.
    std::function<std::vector<float>(int index)> Samples;

    // Sercel values.
    double SourceEasting = 0, SourceNorthing = 0;
    float SourceElevation = 0;
    std::function<std::pair<double, double>(int index)> Receiver; ///< Easting and northing.
    float ConversionFactor = 0;
    int SensorType = 1;
    /// Counts that the extended header gives; -1 takes those of the channel sets.
    int ExtendedAuxiliary = -1, ExtendedSeismic = -1;

    /// Of a trace of channel set `set`.
    int SampleCount(int set = 0) const;
    QByteArray Bytes() const;
};

struct Seg2Trace
{
    /// 1 int16, 2 int32, 3 20-bit, 4 float, 5 double. The 20-bit samples are written as the integers
    /// that they hold, each as a one's-complement mantissa times 2 to the power of an exponent of 0 to 15.
    int Format = 4;
    std::vector<double> Samples;
    QStringList Strings;
    int DataBlockSize = -1;         ///< -1: the samples' size.
    std::optional<int> SampleCount; ///< Bytes 8-11 of the descriptor, where they differ from the samples'.
};

struct Seg2File
{
    bool BigEndian = false;
    QStringList Strings{"ACQUISITION_DATE 01/JAN/2024"};
    std::vector<Seg2Trace> Traces;
    int ExtraPointers = 0; ///< Spare pointer slots, as recorders leave.

    QByteArray Bytes() const;
};

/// A float as an IBM single-precision word.
std::uint32_t IbmWord(float value);
