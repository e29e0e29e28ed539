// Card files typed in a test, and the traces that are looked up in them.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <QByteArray>

#include <initializer_list>
#include <vector>

/// A header line and the five sort-key lines, for keys such as "Source" or "CMP" line and location.
QByteArray CardHead(const QByteArray& header, const QByteArray& keys = "Source",
                    const QByteArray& flag = "On Secondary Sort Key");

/// Lines of numbers that start in columns 1, 11, 21 and so on.
QByteArray NumberLines(std::initializer_list<std::initializer_list<double>> lines);

/// A trace whose source, receiver and CMP all have this line and location.
SeismicTrace TraceAt(int line, float location, float offset = 0);
SeismicRecord RecordAt(int line, float location, const std::vector<float>& offsets);

/// A pick under the card's sort keys.
SeismicPick PickAt(const KajCardData& card, int line, double location, double offset, double time);

/// One field of every row of the card.
std::vector<double> ValuesOf(const KajCardData& card, PickField field);
