// The one table of trace header words from which the analyser and the format viewer make their rows.
#pragma once

#include "voklib/segy/SegyKeyWord.h"

#include <QStringList>

#include <optional>
#include <span>

/// How the analyser writes the least and the greatest value of a word.
enum class RangeStyle { None, Whole, Tenths, General };

/// The 4-byte table writes the values of a floating point word with two decimals.
enum class WordKind { Integer, FloatingPoint };

struct HeaderWordRow
{
    /// A row's controls are named after its stem, as in "FFID_StartByte". Null where a page has no such row.
    struct InAnalyzer
    {
        const char* Stem = nullptr;
        const char* Label = nullptr;
        const char* Description = nullptr; ///< In the word tables. Null for a word that they do not name.
        WordKind Kind = WordKind::Integer;
        RangeStyle Range = RangeStyle::None;
        const char* RangeStem = Stem;
    };

    struct InViewer
    {
        const char* Stem = nullptr;
        const char* Label = nullptr;
        const char* UseBox = nullptr;
        const char* OverlapName = nullptr; ///< Null for a word that the overlap check leaves out.
    };

    struct InFile
    {
        int Place = 0; ///< Among the fields of a saved format.
        const char* ShortName = nullptr;
    };

    std::optional<SegyKeyWord> Word; ///< Nothing for the source component, which no format holds.
    InAnalyzer Analyzer;
    InViewer Viewer;
    InFile Saved;
};

/// In the order of the pages.
std::span<const HeaderWordRow> HeaderWordRows();

/// By SegyDataType.
const QStringList& DataTypeNames();
/// A 4-byte integer for a name that is not known.
SegyDataType DataTypeCode(const QString& name);
