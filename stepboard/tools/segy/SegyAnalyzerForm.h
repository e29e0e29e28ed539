// The analyser's window: the layout that is being tried on the left, and what it finds in the file on the
// right.
#pragma once

#include "voklib/segy/SegyHeaderWord.h"
#include "widgets/form/Form.h"

/// A table view with a WordTableModel, on a tab of its own.
struct WordTablePage
{
    const char* View;
    const char* Title;
    SegyDataType Type;
};

inline constexpr WordTablePage BinaryHeaderTables[] = {
    {"BinaryHeader_TwoByteTable", "2-byte words", SegyDataType::Int16},
    {"BinaryHeader_FourByteTable", "4-byte words", SegyDataType::Int32},
};

inline constexpr WordTablePage TraceHeaderTables[] = {
    {"TraceHeader_OneByteTable", "1-byte int", SegyDataType::Int8},
    {"TraceHeader_TwoByteTable", "2-byte int", SegyDataType::Int16},
    {"TraceHeader_FourByteTable", "4-byte int", SegyDataType::Int32},
    {"TraceHeader_IBMFloatTable", "IBM float", SegyDataType::IbmFloat},
    {"TraceHeader_IEEEFloatTable", "IEEE float", SegyDataType::IeeeFloat},
};

namespace Ui {

/// For a SegyAnalysis, whose slots it calls.
Form SegyAnalyzerClass();

} // namespace Ui
