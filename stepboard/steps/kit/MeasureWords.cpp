#include "steps/kit/MeasureWords.h"

#include "voklib/segy/SegyKeyWord.h"

#include <algorithm>

const SegyKeyWordInfo* StandardWord(TraceHeaderKey key)
{
    if (key == TraceHeaderKey::None)
        return nullptr;
    const auto words = SegyKeyWords();
    const auto found = std::ranges::find(words, key, &SegyKeyWordInfo::Key);
    return found == words.end() ? nullptr : &*found;
}

bool StandardWordHolds(TraceHeaderKey key, double value)
{
    const SegyKeyWordInfo* const word = StandardWord(key);
    return !word || word->Default.CanHold(value);
}

QString UnheldMeasure(const QString& step, const QString& measure, double value, TraceHeaderKey key,
                      const QString& what)
{
    const SegyKeyWordInfo* const word = StandardWord(key);
    return QString("%1: %2, %3, is beyond what the %4-byte integer word of \"%5\" at byte %6 holds%7")
        .arg(step, measure)
        .arg(value, 0, 'g', 6)
        .arg(word ? word->Default.Width() : 0)
        .arg(TraceHeaderKeyName(key))
        .arg(word ? word->Default.StartByte : 0)
        .arg(what);
}

QString UnwrittenMeasure(const QString& step, const QString& measure, double value, TraceHeaderKey key)
{
    return UnheldMeasure(
        step, measure, value, key,
        QString(": \"%1\" is left as the trace brought it, here and wherever its measure is beyond it")
            .arg(TraceHeaderKeyName(key)));
}
