// The SEG-D recorder formats that the readers know: each one's reader, the suffixes under which its files
// are looked for, and its place in the import step's list (its index here).
#pragma once

#include "voklib/fieldformats/SegdData.h"

#include <QStringList>

#include <span>

struct SegdFormat
{
    const char* Name;
    /// Tried in this order; ".*" takes any suffix.
    QStringList Suffixes;
    /// Of the files that a watched folder takes; empty where the recorder has no real-time form.
    QStringList WatchedSuffixes;
    std::unique_ptr<SegdData> (*Make)(std::unique_ptr<VokDevice> device, bool stripAuxiliary);
};

/// By the import step's DataFormat.
std::span<const SegdFormat> SegdFormats();
/// Null for a format that has no reader.
const SegdFormat* FindSegdFormat(int index);
/// The format whose reader takes SEG-D revision 3, as the import step lists it.
QString Revision3FormatName();
/// The suffixes as the messages name them: ".sgd / .segd / .*".
QString SuffixText(const QStringList& suffixes);
