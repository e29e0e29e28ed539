// The fields of the analyser's general, extended and channel set header pages: each one's object name,
// label, tool tip, and the reader's value as the field shows it.
#pragma once

#include "voklib/fieldformats/SercelData.h"

#include <functional>
#include <span>

struct SegdHeaderField
{
    const char* Name;
    const char* Label;
    const char* Tip;
    /// Empty for the inert "View" buttons.
    std::function<QString(const SercelData&)> Value;
    /// The tool tip that goes with the value, for the fields that name their code in it.
    std::function<QString(const SercelData&)> ValueTip = {};
};

/// Two to a row, left first. Rows of the general header, then of the extended header.
std::span<const SegdHeaderField> GeneralHeaderFields();
std::span<const SegdHeaderField> ExtendedHeaderFields();

struct SegdChannelSetField
{
    const char* Name;
    const char* Label;
    const char* Tip;
    QString (*Value)(const SegdChannelSet& set);
};

std::span<const SegdChannelSetField> ChannelSetFields();

/// The external header up to its first zero byte, or a note that there is none.
QString ExternalHeaderText(const SercelData& reader);
