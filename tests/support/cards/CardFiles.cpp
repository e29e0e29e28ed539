/*
 * Makes card text from a head and lines of fixed-width numbers, traces and records placed by line
 * and location, and picks under a card's own sort keys, so that a test can name the same place on
 * both sides of a lookup.
 */
#include "support/cards/CardFiles.h"

QByteArray CardHead(const QByteArray& header, const QByteArray& keys, const QByteArray& flag)
{
    return header + "\nPrimary data sort key:    " + keys + " line\nSecondary data sort key:  " + keys +
           " location\nTertiary data sort key:   Offset\nQuaternary data sort key: Undefined\n" +
           "Record flag:              " + flag + '\n';
}

// Short numbers are padded to ten characters, but long ones are not cut: -1234.56789 takes eleven
// and would push the rest of its line one column right. Numbers passed here need to fit in ten
// characters.
QByteArray NumberLines(std::initializer_list<std::initializer_list<double>> lines)
{
    constexpr int columnWidth = 10;
    constexpr int mostDigits = 9;
    QByteArray text;
    for (const auto& line : lines) {
        for (const double number : line)
            text += QByteArray::number(number, 'g', mostDigits).leftJustified(columnWidth);
        text += '\n';
    }
    return text;
}

SeismicTrace TraceAt(int line, float location, float offset)
{
    SeismicTrace trace;
    trace.Header.SourceLine = trace.Header.ReceiverLine = line;
    trace.Header.CmpLine = static_cast<float>(line);
    trace.Header.SourceLocation = trace.Header.ReceiverLocation = location;
    trace.Header.SetValue(TraceHeaderKey::CmpLocation, location);
    trace.Header.Offset = offset;
    return trace;
}

// One trace is added for each offset, in the order given; an empty list gives a record without
// traces.
SeismicRecord RecordAt(int line, float location, const std::vector<float>& offsets)
{
    SeismicRecord record;
    for (const float offset : offsets)
        record.AddTrace(TraceAt(line, location, offset));
    return record;
}

SeismicPick PickAt(const KajCardData& card, int line, double location, double offset, double time)
{
    SeismicPick pick(card.SortKeys(), card.CardType());
    pick.Key1 = line;
    pick.Key2 = location;
    pick.Offset = offset;
    pick.Time = time;
    return pick;
}

std::vector<double> ValuesOf(const KajCardData& card, PickField field)
{
    std::vector<double> values;
    for (const SeismicPick& row : card.GetPicks())
        values.push_back(row.Get(field));
    return values;
}
