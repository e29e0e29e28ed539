/*
 * Finds the standard-layout word of a trace header key, tests whether a value fits it, and words
 * and issues the warning when it does not. A warning runs from WarnUnheld through
 * UnwrittenMeasure, which supplies the ending, to UnheldMeasure, which builds the rest. The only
 * shared state is the table in StandardWord, filled on its first call and constant afterwards.
 */
#include "steps/kit/MeasureWords.h"

#include "engine/SbProcessingStep.h"
#include "voklib/segy/SegyKeyWord.h"

#include <array>

// Looked up for every measured trace: the words by key, found once.
const SegyKeyWordInfo* StandardWord(TraceHeaderKey key)
{
    static const std::array<const SegyKeyWordInfo*, TraceHeaderKeyCount> byKey = [] {
        std::array<const SegyKeyWordInfo*, TraceHeaderKeyCount> words{};
        for (const SegyKeyWordInfo& word : SegyKeyWords()) {
            const int code = KeyCode(word.Key);
            // The range test keeps the code a valid index, and the test for an empty slot lets the
            // first word listed for a key win over later ones.
            if (word.Key != TraceHeaderKey::None && code >= 0 && code < TraceHeaderKeyCount && !words[code])
                words[code] = &word;
        }
        return words;
    }();
    const int code = KeyCode(key);
    return code >= 0 && code < TraceHeaderKeyCount ? byKey[code] : nullptr;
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

void WarnUnheld(SbProcessingStep& step, TraceHeaderKey key, double value, const QString& measure)
{
    // The identifier holds the key's code but not the measure, so two measures bound for one key
    // share it.
    step.WarnOnce(QString("unheld %1").arg(KeyCode(key)),
                  UnwrittenMeasure(step.GetName(), measure, value, key));
}
