/*
 * Describes the header pages of a SEG-D record as constant tables, in which a row pairs fixed
 * texts with a function that turns decoded data into the shown string. The general table asks the
 * reader's accessors, the extended table mostly picks words out of the extended header by byte
 * position, and the channel set table works on one set at a time. No record is read while the
 * tables are built: a caller takes a span, walks it in order and calls a row's function with the
 * reader or set at hand. The external header has no table and comes back as one text.
 */
#include "tools/segd/SegdHeaderPages.h"

#include <array>
#include <initializer_list>

namespace {

// The qint64 parameter settles on one overload of QString::number, whatever integer type a caller
// passes.
QString Whole(qint64 value) { return QString::number(value); }
// Fixed notation, so 2 shows as 2.00 and a large coordinate keeps all its whole-number digits
// instead of turning into an exponent.
QString TwoDecimals(double value) { return QString::number(value, 'f', 2); }
// Six significant digits without trailing zeros: 6144 stays 6144 and 0.5 stays 0.5, but 1234567
// becomes 1.23457e+06.
QString SixDigits(double value) { return QString::number(value, 'g', 6); }

/// The word of `value`; one that is not listed gives the last word.
QString Word(int value, std::initializer_list<std::pair<int, const char*>> words, const char* other)
{
    // A plain scan, so the codes may have gaps and stand in any order; if a code were listed
    // twice, the first entry would win.
    for (const auto& [code, word] : words)
        if (code == value)
            return word;
    return other;
}

QString SourceTypeWord(int value)
{
    // Zero has its own word here, unlike in the lists that begin at 1, where a 0 falls through to
    // N/A.
    return Word(value, {{0, "No source"}, {1, "Impulsive"}, {2, "Vibroseis"}}, "N/A");
}
// Only an exact 1 counts as Yes; a code such as 2 or -1 shows as N/A, not as a truth value.
QString YesNo(int value) { return Word(value, {{0, "No"}, {1, "Yes"}}, "N/A"); }
QString SpreadTypeWord(int value) { return Word(value, {{1, "Generic"}, {2, "Absolute"}}, "N/A"); }
QString NoiseWord(int value)
{
    return Word(value, {{1, "None"}, {2, "Diversity Stk"}, {3, "Historic"}, {4, "Off"}}, "N/A");
}
QString EditingWord(int value) { return Word(value, {{1, "Zeroing"}, {2, "Clipping"}}, "N/A"); }
QString ThresholdWord(int value) { return Word(value, {{1, "Hold"}, {2, "Var"}}, "N/A"); }
QString FilterWord(int value)
{
    return Word(value, {{1, "0.8 Min"}, {2, "0.8 Lin"}, {3, "SU6R-like"}}, "N/A");
}
QString TestRecordWord(int value)
{
    // Code 3 is not in the list, so it reads "undefined type", just as a negative code or one
    // above 12 does.
    return Word(value,
                {{0, "normal record"},
                 {1, "field noise"},
                 {2, "field impulse"},
                 {4, "instrument noise"},
                 {5, "instrument distortion"},
                 {6, "instrument gain/phase"},
                 {7, "intrument crosstalk"},
                 {8, "instrument common mode"},
                 {9, "synthetic"},
                 {10, "similarity"},
                 {11, "instrument pulse"},
                 {12, "field distortion"}},
                "undefined type");
}
QString ProcessWord(int value)
{
    // Zero is not listed and gives "undefined type". The page still shows the code itself, since
    // the process type row has a separate function for the number.
    return Word(value,
                {{1, "no operation (raw data)"},
                 {2, "stack"},
                 {3, "correlation after stack"},
                 {4, "correlation before stack"},
                 {5, "raw data, stack"},
                 {6, "raw data, correlation after stack"},
                 {7, "raw data, correlation before stack"}},
                "undefined type");
}

// Built anew for each value from the reader passed in, so the field functions hold no header bytes
// and one table serves any record.
FieldBytes Extended(const SercelData& reader) { return FieldBytes(reader.ExtendedHeader()); }

/// An extended header word, counted from byte 1.
std::function<QString(const SercelData&)> Integer(int firstByte)
{
    // Positions in the table count from 1 and FieldBytes offsets from 0, hence the minus one:
    // Integer(5) reads at offset 4. The position is captured by value because the parameter is
    // gone by the time the returned function runs.
    return [firstByte](const SercelData& reader) { return Whole(Extended(reader).I32(firstByte - 1)); };
}
std::function<QString(const SercelData&)> Coded(int firstByte, QString (*word)(int))
{
    // Reads the same word as Integer would, but passes it to a word list. A row can use both on
    // one position, as the test record type does with byte 45.
    return [firstByte, word](const SercelData& reader) { return word(Extended(reader).I32(firstByte - 1)); };
}
std::function<QString(const SercelData&)> Float(int firstByte, QString (*format)(double))
{
    // The format is a parameter because the float fields differ: the timebreak window and the
    // elevation use two decimals, while the maxima use six significant digits, which keep a very
    // small value from showing as 0.00.
    return
        [firstByte, format](const SercelData& reader) { return format(Extended(reader).F32(firstByte - 1)); };
}
std::function<QString(const SercelData&)> Double(int firstByte)
{
    // Takes eight bytes instead of four, so the field after the one at byte 573 begins at 581.
    return [firstByte](const SercelData& reader) { return TwoDecimals(Extended(reader).F64(firstByte - 1)); };
}

using Field = SegdHeaderField;

// The order is the layout: fields fill rows of two, so adding or removing one moves those after it
// to the other side. The values come through the reader's members, so no byte positions appear
// here.
const std::array General{
    Field{"Ffid", "Field file number", "field file number",
          [](const SercelData& r) { return Whole(r.FileNumber()); }},
    Field{"FmtCode", "SEGD format code", "segd format code",
          [](const SercelData& r) { return Whole(r.FormatCode()); }},
    Field{"Date", "Recording day, year", "julian day and year of recording",
          [](const SercelData& r) { return r.RecordDate(); }},
    Field{"Time", "Recording time", "time of recording", [](const SercelData& r) { return r.RecordTime(); }},
    Field{"BytesPerScan", "Bytes per scan", "bytes per scan",
          [](const SercelData& r) { return Whole(r.BytesPerScan()); }},
    Field{"BaseScanIntvl", "Base scan interval", "base scan interval",
          [](const SercelData& r) { return TwoDecimals(r.SampleInterval); }},
    Field{"RecordType", "Record type", "record type",
          [](const SercelData& r) { return Whole(r.RecordType()); }},
    Field{"RecordLength", "Record length", "record length",
          [](const SercelData& r) { return SixDigits(r.RecordLengthMs()); }},
    Field{"ChannelSets", "Channel sets", "number of channel sets per record",
          [](const SercelData& r) { return Whole(r.ChannelSetCount()); }},
    Field{"ExternHdrs", "External headers", "number of 32-byte external header blocks",
          [](const SercelData& r) { return Whole(r.ExternalHeaderBlocks()); }},
    Field{"SourceLine", "Source line number", "source line number",
          [](const SercelData& r) { return TwoDecimals(r.SourceLine()); }},
    Field{"SourcePoint", "Source point number", "source point number",
          [](const SercelData& r) { return TwoDecimals(r.SourcePoint()); }},
    Field{"SrcPointIndx", "Source point index", "source point index",
          [](const SercelData& r) { return Whole(r.SourcePointIndex()); }},
    Field{"SourceSet", "Source set number", "source set number",
          [](const SercelData& r) { return Whole(r.SourceSet()); }},
};

// The order follows the page, not the header: live traces at byte 25 come before dead ones at 21.
// The number given to a helper is the field's first byte, and the helper must match the stored
// type and width. Rows with {} have no value function, and calling an empty std::function throws,
// so test it first. Where a row has two functions, as for byte 141, the first gives the number and
// the second the word for the tool tip. The sample count comes from the reader, not from a
// position here.
const std::array ExtendedFields{
    Field{"AcqLength", "Acquisition length", "acquisition length in msec", Integer(1)},
    Field{"SampleRate", "Sample rate", "sample rate in microsec", Integer(5)},
    Field{"TotalTraces", "Total traces", "total number of traces", Integer(9)},
    Field{"SourceType", "Source type", "type of source", Coded(29, SourceTypeWord)},
    Field{"SeisTrcs", "Seismic traces", "number of seismic traces", Integer(17)},
    Field{"AuxTrcs", "Auxiliary traces", "number of aux traces", Integer(13)},
    Field{"LiveSeisTrcs", "Live seismic traces", "number of live seismic traces", Integer(25)},
    Field{"DeadSeisTrcs", "Dead seismic traces", "number of dead seismic traces", Integer(21)},
    Field{"NumSamples", "Samples per trace", "number of samples in traces",
          [](const SercelData& r) { return Whole(r.SamplesPerTrace); }},
    Field{"ShotNum", "Shot number", "shot number", Integer(37)},
    Field{"TbWindow", "TB window", "timebreak window", Float(41, TwoDecimals)},
    Field{"TestRecType", "Test record type", "test record type", Integer(45), Coded(45, TestRecordWord)},
    Field{"SwathLine1", "Swath first line", "swath first line", Integer(49)},
    Field{"SwathNum1", "Swath first number", "swath first number", Integer(53)},
    Field{"SpreadNum", "Spread number", "spread number", Integer(57)},
    Field{"SpreadType", "SpreadType", "spread type", Coded(61, SpreadTypeWord)},
    Field{"TimeBreak", "Timebreak", "timebreak in microsec", Integer(65)},
    Field{"UpholeTime", "Uphole time", "uphole time in microsec", Integer(69)},
    Field{"BlasterId", "Blaster id", "blaster id", Integer(73)},
    Field{"BlasterStatus", "Blaster status", "blaster status", Integer(77)},
    Field{"RefracDelay", "Refraction delay", "refraction delay in msec", Integer(81)},
    Field{"TbToTzero", "TB to T0 time", "timebreak to t0 time in microsec", Integer(85)},
    Field{"InternalTb", "Internal timebreak", "internal timebreak", Coded(89, YesNo)},
    Field{"PrestackFlag", "Prestack in field units", "prestack within field units", Coded(93, YesNo)},
    Field{"NoiseElimType", "Noise elim. type", "noise elimination type", Coded(97, NoiseWord)},
    Field{"LowTrcPrcnt", "Low trace %", "low trace percentage", Integer(101)},
    Field{"LowTraceValue", "Low trace value", "low trace value", Integer(105)},
    Field{"NumWindows", "Number of windows", "number of windows", Integer(109)},
    Field{"HistEditType", "Hist. editing type", "historic editing type", Coded(113, EditingWord)},
    Field{"NoisyTrcPrcnt", "Noisy trace %", "noisy trace percentage", Integer(117)},
    Field{"HistRange", "Historic range", "historic range in dB", Integer(121)},
    Field{"HistTaper", "Hist. taper exp.", "historic tape length 2's exponent", Integer(125)},
    Field{"Threshold", "Threshold", "threshold hold/var", Coded(129, ThresholdWord)},
    Field{"HistThrInit", "Hist. thr. init", "historic threshold init value in dB", Integer(133)},
    Field{"HistZero", "Hist. zeroing", "historic zeroing length in msec", Integer(137)},
    Field{"ProcType", "Process type", "type of process", Integer(141), Coded(141, ProcessWord)},
    Field{"AcqTypes", "Acquisition types", "acquisition type tables", {}},
    Field{"ThresholdTypes", "Threshold types", "threshold type tables", {}},
    Field{"StackFold", "Stacking fold", "stacking fold", Integer(401)},
    Field{"AuxCorrDesc", "Aux corr. descr.", "aux correlation description", {}},
    Field{"InvestLen", "Investigation length", "investigation length in msec", Integer(485)},
    Field{"AutocorrPeak", "Autocorr. peak time", "autocorrelation peak time in msec", Integer(489)},
    Field{"FftExp", "FFT exponent", "fft exponent", Integer(493)},
    Field{"SrcAuxNb", "Source aux nb", "source aux nb", Integer(497)},
    Field{"PilotLength", "Pilot length", "pilot length in msec", Integer(501)},
    Field{"SweepLength", "Sweep length", "sweep length in msec", Integer(505)},
    Field{"AcqNum", "Acquisition number", "acquisition number", Integer(509)},
    Field{"DumpStkFld", "Dump stacking fold", "dump stacking fold", Integer(521)},
    // The auxiliary maximum comes first in the extended header, the seismic one after it.
    Field{"MaxSeis", "Max of max, seismic", "max of max, seismic", Float(517, SixDigits)},
    Field{"MaxAux", "Max of max, aux", "max of max, aux", Float(513, SixDigits)},
    Field{"TapeNum", "Tape number", "tape number", Integer(541)},
    Field{"TapeLabel", "Tape label", "tape label", {}},
    Field{"SwVersion", "Software version", "software version", {}},
    Field{"ExtDate", "Date", "date", {}},
    Field{"SrcX", "Source easting", "source easting", Double(573)},
    Field{"SrcY", "Source northing", "source northing", Double(581)},
    Field{"SrcZ", "Source elevation", "source elevation", Float(589, TwoDecimals)},
    Field{"SlipSweep", "Slip sweep mode", "slip sweep mode used", Coded(593, YesNo)},
    Field{"FilesPerTape", "Files per tape", "files per tape", Integer(597)},
    Field{"FileCount", "File count", "file count", Integer(601)},
    Field{"AcqError", "Acquisition error", "acquisition error description", {}},
    Field{"FilterType", "Filter type", "filter type", Coded(765, FilterWord)},
    Field{"ProfileNum", "Profile number", "profile number", Integer(769)},
    Field{"PrmTilt", "PRM tilt correction", "prm tilt correction used", Coded(773, YesNo)},
};

using SetField = SegdChannelSetField;

// Value is a plain function pointer in this table, so the lambdas must stay without captures; a
// row sees the one channel set it is given and nothing else of the record.
const std::array SetFields{
    SetField{"NumChan", "Number of channels", "number of channels in this channel set",
             [](const SegdChannelSet& s) { return Whole(s.Channels); }},
    SetField{"ChanType", "Channel type", "channel type in this channel set",
             [](const SegdChannelSet& s) { return Whole(s.Type); }},
    SetField{"StartTime", "Start time", "channel set starting time",
             [](const SegdChannelSet& s) { return Whole(s.StartTime); }},
    SetField{"EndTime", "End time", "channel set end time",
             [](const SegdChannelSet& s) { return Whole(s.EndTime); }},
    SetField{"AliasFreq", "Alias filter freq.", "alias filter frequency at -3 dB point",
             [](const SegdChannelSet& s) { return Whole(s.AliasFrequency); }},
    SetField{"AliasSlope", "Alias filter slope", "alias filter slope",
             [](const SegdChannelSet& s) { return Whole(s.AliasSlope); }},
    SetField{"LowCutFreq", "Low cut filter freq.", "low cut filter frequency",
             [](const SegdChannelSet& s) { return Whole(s.LowCutFrequency); }},
    SetField{"LowCutSlope", "Low cut filter slope", "low cut filter slope",
             [](const SegdChannelSet& s) { return Whole(s.LowCutSlope); }},
    SetField{"VertStack", "Vertical stack", "vertical stack",
             [](const SegdChannelSet& s) { return Whole(s.VerticalStack); }},
    SetField{"StreamCable", "Streamer cable", "streamer cable number",
             [](const SegdChannelSet& s) { return Whole(s.StreamerCable); }},
    SetField{"Descale", "Descale multiplier", "descale multiplier",
             [](const SegdChannelSet& s) {
                 const FieldBytes bytes(s.Descriptor);
                 // Joins two descriptor bytes, the low one first: 0x34 at offset 6 and 0x12 at
                 // offset 7 give 0x1234, shown as 1234. The digits are hexadecimal with neither
                 // prefix nor padding, so 0x000A shows as A.
                 return QString::number(bytes.U8(7) << 8 | bytes.U8(6), 16).toUpper();
             }},
};

} // namespace

// The spans point into arrays that last as long as the program, so callers may keep them. Another
// file's static initialiser should not read them, as it could run before the std::function members
// are constructed.
std::span<const SegdHeaderField> GeneralHeaderFields() { return General; }
std::span<const SegdHeaderField> ExtendedHeaderFields() { return ExtendedFields; }
std::span<const SegdChannelSetField> ChannelSetFields() { return SetFields; }

QString ExternalHeaderText(const SercelData& reader)
{
    const QByteArray& external = reader.ExternalHeader();
    // indexOf gives -1 when there is no zero byte, and then the whole header is taken. For the
    // bytes A, B, 0, C the text is AB.
    const QString text = QString::fromLatin1(
        external.left(external.indexOf('\0') >= 0 ? external.indexOf('\0') : external.size()));
    // This covers a header that starts with a zero byte as well as one of no length; a header of
    // blanks counts as text.
    return text.isEmpty() ? "\n\n     No Text" : text;
}
