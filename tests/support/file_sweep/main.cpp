// file_sweep [--jobs N] [--seconds S] [--only KIND,...] [--known FILE] [--feeds FOLDER] [--write-findings
// FILE]
//            [--keep] RUN_FLOW ROOT WORK
//
// Changes each field of every kind of file that a step of the examples reads, in turn, and runs the example
// flow that reads it, or a flow of its own where no example flow holds the step that reads it: each run in a
// process of its own, in a copy of the example projects of ROOT (as scripts/example lays them out) made in
// WORK of hard links, with the changed file laid in place of the example's own. A file that one step writes
// for another to read, and that no example keeps, is made once by a flow of the sweep's own before the runs.
// A text file's fields (its value lines, its records) become 0, -1, a time beyond any trace, a huge number,
// blanks or a text, and its lines are repeated (as they stand, and with another last value), cut short or
// left out; a binary file's header words become 0, -1 and the largest that they hold, and the file is cut
// short. A text file is also given the shapes that real files carry beside their values (Windows line ends, a
// byte-order mark, trailing blanks, no final newline, Latin-1 text, a comment line, a blank line and a line
// of 5,000 characters among its values, a tab, a decimal comma, a number in E notation that fills its field):
// each such run must give the output of the example's file, whatever it says, or fail naming the file and the
// line. Each run must end within the bound and the memory, by its exit, print no "Error" where it completes,
// and either fail naming the file and the line (or the byte), or complete with a warning that names the file,
// or complete with the output of the file as the example gives it, where the field means nothing to the flow.
// What fails is a finding, unless the list of known findings (FILE) names it; the program exits 1 on any
// finding that the list does not name, and says which of the list's findings no longer fail.
#include "base/RecordBudget.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCmpBinLimit.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbApplyEarlyMute.h"
#include "support/flow/FlowBuilder.h"
#include "support/sweep/SweepRuns.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

using sweep::Outcome;

/// A kind of file, as an example project holds it, and the example flow that reads it.
struct FileKind
{
    QString Name;    ///< As the sweep and its list of known findings name it.
    QString Project; ///< Of build/example.
    QString Flow;    ///< Of the project's Flows/Jobs, without ".xml".
    QString Path;    ///< Of the file, within the project.
    enum Form { Text, Segy, Segd, Seg2, Flex } Shape = Text;
    int HeaderLines = 0; ///< Of a text file, before its first line of values.
    /// Of a text file whose lines of values hold a time: how many fields those lines have, and which of them
    /// (from 1) is the time.
    int ValueFields = 0, TimeField = 0;
    /// Where no example flow reads the file: the step whose flow of the row sweep's own reads it, with the
    /// files that it lays (FEEDS/CODE/0, as row_sweep --write-only writes them), and whose project it names.
    int Feed = 0;
    /// Where the step that reads the file as a step uses it is in no example flow: a flow of the sweep's own
    /// that runs it, in the project.
    QByteArray (*OwnFlow)() = nullptr;
    /// Of a card whose fields lie in slots of this many columns, each with a blank one at its end: a number
    /// of that many characters fills a slot.
    int Slot = 0;
    /// Where a step writes the file that another reads: a flow that makes it, run once on the project, with
    /// the datasets of the project that it makes for the reading flow (`OwnFlow`).
    QByteArray (*MakerFlow)() = nullptr;
    std::vector<QString> MadeDatasets = {};
};

// The Road's field records after their geometry, sorted by field file and channel as its first-break card
// is, muted by that card. The Autopicker of its example flow writes the card: it reads none of its values.
QByteArray BreaksMute()
{
    FlowBuilder flow;
    flow.Then<SbSeismicFile>({{"FileName", "geometry.sgy"}})
        .Then<SbApplyEarlyMute>({{"UsesVelocity", false}, {"UseFirstBreaks", true}})
        .Link<SbFirstBreakTimes>({{"FileName", "breaks.txt"}})
        .Then<SbSeismicFile>({{"FileName", "swept.sgy"}});
    return flow.Xml();
}

// Four of the Cube's shots binned on the survey's grid with flex binning, which writes their flex locations.
QByteArray FlexBinning()
{
    FlowBuilder flow;
    flow.Then<SbSeismicFile>(
            {{"FileName", "binned.sgy"}, {"LimitPrimary", true}, {"MinPrimary", 1}, {"MaxPrimary", 4}})
        .Then<SbCmpBin>({{"ItsSurveyDimension", 3},
                         {"X1", 600143.75},
                         {"Y1", 4999950.0},
                         {"X2", 601043.75},
                         {"Y2", 4999950.0},
                         {"X3", 600143.75},
                         {"Y3", 5000325.0},
                         {"InlineDimension", 12.5},
                         {"CrosslineDimension", 25.0},
                         {"FirstInline", 1},
                         {"FirstCrossline", 1},
                         {"CoordinateDefinition", 1},
                         {"OutputAsciiBinningFile", false},
                         {"FlexFile", true},
                         {"InlineFlexPcent", 50.0},
                         {"CrosslineFlexPcent", 50.0}})
        .Link<SbFlexLocations>({{"FileName", "sweep.flex"}})
        .Then<SbSeismicFile>({{"FileName", "flexed.sgy"}});
    return flow.Xml();
}

// Those binned shots in their bins, each bin limited in fold by the flex locations.
QByteArray FlexFoldLimit()
{
    FlowBuilder flow;
    flow.Then<SbSeismicFile>({{"FileName", "flexed.sgy"},
                              {"PrimarySortKey", 4},
                              {"SecondarySortKey", 5},
                              {"TertiarySortKey", 10},
                              {"RecordKey", 1},
                              {"OverrideSort", true}})
        .Then<SbCmpBinLimit>()
        .Link<SbFlexLocations>({{"FileName", "sweep.flex"}})
        .Then<SbSeismicFile>({{"FileName", "swept.sgy"}});
    return flow.Xml();
}

// The cards, survey files and field and SEG-Y headers that the examples' steps read. The Early Mute of the
// Example reads its card at CMP gathers of 1600 ms traces, so that a time of 99999 lies beyond them.
const std::vector<FileKind> Kinds{
    {"velocity card", "Example", "2-stack", "Auxiliary/velocity.txt", FileKind::Text, 6, 2, 1, 0, nullptr,
     10},
    {"early mute card", "Example", "2-stack", "Auxiliary/mute.txt", FileKind::Text, 6, 2, 1, 0, nullptr, 10},
    {"first-break card", "Road", "", "Auxiliary/breaks.txt", FileKind::Text, 9, 20, 14, 0, BreaksMute},
    {"source static card", "Road", "3-datum", "Auxiliary/datum-sources.txt", FileKind::Text, 1, 0, 0, 0,
     nullptr, 10},
    {"receiver static card", "Road", "3-datum", "Auxiliary/datum-receivers.txt", FileKind::Text, 1, 0, 0, 0,
     nullptr, 10},
    // The Well's first arrivals, as a user pastes the picks of its first-break card into the editor.
    {"VSP first-arrival card", "Well", "3-downgoing", "Auxiliary/arrivals.txt", FileKind::Text, 9, 17, 15},
    {"SPS S file", "Road", "2-geometry", "Survey/line.s", FileKind::Text, 1},
    {"SPS R file", "Road", "2-geometry", "Survey/line.r", FileKind::Text, 1},
    {"SPS X file", "Road", "2-geometry", "Survey/line.x", FileKind::Text, 1},
    // The Land's SPS 2.1 files, read by the format descriptions beside them: the descriptions swept on the
    // columns of the coordinates and the elevation, and the survey description swept on its grid's corners.
    {"SPS 2.1 S file", "Land", "2-geometry", "Survey/land.s", FileKind::Text, 2},
    {"SPS 2.1 S format description", "Land", "2-geometry", "Survey/land.s.fmt", FileKind::Text, 14},
    {"SPS 2.1 R format description", "Land", "2-geometry", "Survey/land.r.fmt", FileKind::Text, 14},
    {"SPS 2.1 X format description", "Land", "2-geometry", "Survey/land.x.fmt", FileKind::Text, 2},
    {"survey description", "Land", "2-geometry", "Survey/Survey.xml", FileKind::Text, 7},
    {"SEG-Y file", "Well", "1-geometry", "Seismic/raw.sgy", FileKind::Segy},
    {"SEG-D file", "Road", "1-import", "Seismic/Field/shot-001.sgd", FileKind::Segd},
    // The files that the row sweep lays for the steps that read them, where no example holds one.
    {"UKOOA P1/90", "", "", "Survey/sweep-line.p190", FileKind::Text, 0, 0, 0, 716},
    {"gamma function", "", "", "Auxiliary/sweep-gamma.txt", FileKind::Text, 6, 2, 1, 1006, nullptr, 10},
    {"window definition", "", "", "Auxiliary/windows.txt", FileKind::Text, 6, 2, 1, 322, nullptr, 10},
    {"horizon card", "", "", "Auxiliary/horizons.txt", FileKind::Text, 1, 3, 3, 207, nullptr, 10},
    {"SEG-2 file", "", "", "Seismic/Seg2/shot-1.dat", FileKind::Seg2, 0, 0, 0, 1314},
    // The file that one step writes for another: made once by the binning of the Cube's shots, and read by
    // the fold limit in a flow of its own.
    {"flex locations",
     "Cube",
     "",
     "Survey/sweep.flex",
     FileKind::Flex,
     0,
     0,
     0,
     0,
     FlexFoldLimit,
     0,
     FlexBinning,
     {"Seismic/flexed.sgy", "Seismic/flexed.indx"}},
};

// The kinds of file that no run feeds, and why.
const std::map<QString, QString> Unfed{
    {"ASCII binning", "no step reads it: CMP binning writes it as a report of the bins that it gave"},
};

/// A change to one file: what it is, as the list of known findings names it, and the file it makes.
struct Change
{
    const FileKind* Kind = nullptr;
    QString Where; ///< "line 8, field 2", "line 8", "byte 3221" or "end".
    QString What;  ///< "0", "-1", "99999", "1e30", "blank", "abc", "repeated", "cut", "missing" ...
    QByteArray Bytes;
    int Line = 0; ///< Of a text file, from 1; 0 for a binary file.
    qint64 Byte = -1;
    /// A shape that real files carry, which changes no value: the run gives the example file's output, or
    /// is refused naming the file and the line (any line where `Line` is 0), and a warning is no excuse.
    bool Shape = false;
};

// The shot files that a recorder drops into a watched folder, read by the real-time input as they come and
// appended to a dataset: DAQ III SEG-Y files, big-endian, of four traces of 25 samples at 1 ms, as the binary
// header declares them. Its runs are stopped as a user stops a real-time job, once the shots have settled.
const FileKind LiveShots{"real-time shot", "Road", "", "Seismic/Live/shot2.sgy", FileKind::Segy};
constexpr int LiveSamples = 25, LiveTraces = 4;
constexpr qint64 LiveTraceBytes = 240 + 4 * LiveSamples, LiveHeaderBytes = 3600;

void PutBigEndian(QByteArray& bytes, qint64 at, int size, qint64 value)
{
    for (int index = 0; index < size; ++index)
        bytes[static_cast<int>(at) + index] = static_cast<char>(value >> (8 * (size - 1 - index)) & 0xFF);
}

QByteArray LiveShot(int fieldFile)
{
    QByteArray bytes(static_cast<int>(LiveHeaderBytes + LiveTraces * LiveTraceBytes), '\0');
    std::fill(bytes.begin(), bytes.begin() + 3200, ' ');
    PutBigEndian(bytes, 3212, 2, LiveTraces); // data traces per ensemble
    PutBigEndian(bytes, 3216, 2, 1000);       // sample interval, microseconds
    PutBigEndian(bytes, 3220, 2, LiveSamples);
    PutBigEndian(bytes, 3224, 2, 5); // IEEE floats
    for (int channel = 1; channel <= LiveTraces; ++channel) {
        const qint64 trace = LiveHeaderBytes + (channel - 1) * LiveTraceBytes;
        PutBigEndian(bytes, trace + 0, 4, channel);
        PutBigEndian(bytes, trace + 8, 4, fieldFile);
        PutBigEndian(bytes, trace + 12, 4, channel);
        PutBigEndian(bytes, trace + 16, 4, fieldFile);
        PutBigEndian(bytes, trace + 28, 2, 1);
        PutBigEndian(bytes, trace + 114, 2, LiveSamples);
        for (int sample = 0; sample < LiveSamples; ++sample) {
            const float value = static_cast<float>(fieldFile * 100 + channel * 10) + 0.5F * sample;
            quint32 word = 0;
            std::memcpy(&word, &value, sizeof word);
            PutBigEndian(bytes, trace + 240 + 4 * sample, 4, word);
        }
    }
    return bytes;
}

QByteArray LiveFlow()
{
    FlowBuilder flow;
    flow.Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Live"}, {"InputMode", 2}, {"DataFormat", 7}})
        .Then<SbSeismicFile>({{"FileName", "live.sgy"}, {"AppendOutput", true}});
    return flow.Xml();
}

/// A run of the real-time input: the shots that lie in its folder, in the order in which they came, what
/// the dataset holds before it, and what the run must give.
struct LiveRun
{
    Change Named; ///< As the list of known findings names the run.
    std::vector<std::pair<QString, QByteArray>> Shots;
    bool OntoSound = false;    ///< Appends to the dataset of the sound run.
    int CutWhole = -1;         ///< Of a cut second shot: its whole traces, 0 where it is refused.
    int Traces = 0;            ///< That the dataset holds after the run.
    std::vector<int> Repeated; ///< The field files warned of, each once.
    QString End;               ///< The line of the job's end that counts the records.
};

std::vector<LiveRun> LiveRuns()
{
    const auto shots = [](std::vector<int> numbers) {
        std::vector<std::pair<QString, QByteArray>> files;
        for (std::size_t index = 0; index < numbers.size(); ++index)
            files.emplace_back(QString("shot%1.sgy").arg(index + 1), LiveShot(numbers[index]));
        return files;
    };
    std::vector<LiveRun> runs;
    LiveRun sound{{&LiveShots, "", "as the recorder writes them"}, shots({1, 2, 3})};
    sound.Traces = 3 * LiveTraces;
    sound.End = "live.sgy holds 3 records.";
    runs.push_back(sound);
    // The second shot cut at every trace, inside one, and inside its headers.
    std::vector<std::pair<qint64, int>> cuts;
    for (int whole = 0; whole < LiveTraces; ++whole) {
        cuts.emplace_back(LiveHeaderBytes + whole * LiveTraceBytes, whole);
        cuts.emplace_back(LiveHeaderBytes + whole * LiveTraceBytes + 100, whole);
    }
    cuts.emplace_back(LiveHeaderBytes + LiveTraces * LiveTraceBytes - 1, LiveTraces - 1);
    cuts.emplace_back(3300, 0);
    for (const auto& [bytes, whole] : cuts) {
        LiveRun cut{{&LiveShots, QString("byte %1").arg(bytes + 1), "cut"}, shots({1, 2, 3})};
        cut.Shots[1].second.truncate(static_cast<int>(bytes));
        cut.CutWhole = whole;
        cut.Traces = 2 * LiveTraces + whole;
        cut.End = QString("live.sgy holds 3 records.");
        runs.push_back(cut);
    }
    LiveRun within{{&LiveShots, "shot 2", "repeated within the job"}, shots({1, 2, 3, 2})};
    within.Traces = 4 * LiveTraces;
    within.Repeated = {2};
    within.End = "live.sgy holds 3 records, 1 of the job's 4 records is of a field file that it held already";
    runs.push_back(within);
    LiveRun across{{&LiveShots, "shot 3", "repeated across jobs"}, shots({3, 4, 4})};
    across.OntoSound = true;
    across.Traces = 6 * LiveTraces;
    across.Repeated = {3, 4};
    across.End =
        "live.sgy holds 4 records; the job appended 3 records to it, 2 of the job's 3 records are of "
        "a field file that it held already";
    runs.push_back(across);
    return runs;
}

/// The fields of a line: where each run of non-blanks starts and how long it is.
std::vector<std::pair<int, int>> Fields(const QByteArray& line)
{
    std::vector<std::pair<int, int>> fields;
    for (int at = 0; at < line.size();) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const int start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > start)
            fields.emplace_back(start, at - start);
    }
    return fields;
}

/// The value in place of the field: right-aligned in its columns where it fits, else in its place.
QByteArray Replaced(const QByteArray& line, std::pair<int, int> field, const QByteArray& value)
{
    const auto [start, width] = field;
    const QByteArray put = value.size() <= width ? value.rightJustified(width, ' ') : value;
    return line.left(start) + put + line.mid(start + width);
}

/// The lines of a text file that are changed: the first three lines of values and the last.
std::vector<int> SweptLines(const QList<QByteArray>& lines, int headerLines)
{
    std::vector<int> swept;
    const int count = static_cast<int>(lines.size()) - (lines.endsWith("") ? 1 : 0);
    for (int line = headerLines; line < std::min(count, headerLines + 3); ++line)
        swept.push_back(line);
    if (count - 1 >= headerLines + 3)
        swept.push_back(count - 1);
    return swept;
}

std::vector<Change> TextChanges(const FileKind& kind, const QByteArray& bytes)
{
    static const std::vector<std::pair<QByteArray, QByteArray>> values{
        {"0", "0"}, {"-1", "-1"}, {"99999", "99999"}, {"1e30", "1e30"}, {"blank", ""}, {"abc", "abc"}};
    const QList<QByteArray> lines = bytes.split('\n');
    const auto joined = [&](int index, const QList<QByteArray>& in) {
        QList<QByteArray> out = lines;
        out.removeAt(index);
        for (qsizetype each = in.size() - 1; each >= 0; --each)
            out.insert(index, in[each]);
        return out.join('\n');
    };
    std::vector<Change> changes;
    for (const int index : SweptLines(lines, kind.HeaderLines)) {
        const QByteArray& line = lines[index];
        const QString where = QString("line %1").arg(index + 1);
        const auto fields = Fields(line);
        const bool valueLine = kind.ValueFields > 0 && std::ssize(fields) == kind.ValueFields;
        for (std::size_t field = 0; field < fields.size(); ++field)
            for (const auto& [name, value] : values) {
                // A time of 99999 ms lies beyond every trace of the examples.
                const bool time = valueLine && static_cast<int>(field) + 1 == kind.TimeField;
                changes.push_back({&kind, QString("%1, field %2").arg(where).arg(field + 1),
                                   time && name == "99999" ? "beyond the trace" : name,
                                   joined(index, {Replaced(line, fields[field], value)}), index + 1});
            }
        changes.push_back({&kind, where, "repeated", joined(index, {line, line}), index + 2});
        // The next line given this line's first value, its count kept: two lines of one function at one time.
        if (index + 1 < lines.size() && !fields.empty()) {
            const QByteArray& next = lines[index + 1];
            const auto nextFields = Fields(next);
            const QByteArray first = line.mid(fields.front().first, fields.front().second);
            if (nextFields.size() == fields.size() &&
                next.mid(nextFields.front().first, nextFields.front().second) != first)
                changes.push_back({&kind, where, "first value again on the next line",
                                   joined(index + 1, {Replaced(next, nextFields.front(), first)}),
                                   index + 2});
        }
        // The line again with another last value: the file says two things at once.
        if (!fields.empty())
            changes.push_back({&kind, where, "repeated with another value",
                               joined(index, {line, Replaced(line, fields.back(), "2500")}), index + 2});
        changes.push_back({&kind, where, "cut", joined(index, {line.left(line.size() / 2)}), index + 1});
        changes.push_back({&kind, where, "missing", joined(index, {}), index + 1});
    }
    // The file cut in the middle of a line of values, without its end.
    const qsizetype middle = bytes.size() / 2;
    changes.push_back({&kind, "end", "cut", bytes.left(middle), 0});
    return changes;
}

/// A number of `width` characters in E notation, as a Fortran E format writes it: "1.9000E+03", or empty
/// where the value takes more.
QByteArray Exponential(double value, int width)
{
    const int digits = width - (value < 0 ? 7 : 6);
    const QByteArray text = digits > 0 ? QByteArray::number(value, 'E', digits) : QByteArray();
    return text.size() == width ? text : QByteArray();
}

/// The shapes that files carry as programs and people write them, beside the values that they hold: line
/// ends, a byte-order mark, blanks, tabs, comments and blank lines, text in Latin-1, long lines, numbers
/// in E notation that fill their field and decimal commas.
std::vector<Change> ShapeChanges(const FileKind& kind, const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    const std::vector<int> swept = SweptLines(lines, kind.HeaderLines);
    std::vector<Change> changes;
    const auto add = [&](const char* what, const QByteArray& changed, int line) {
        changes.push_back({&kind, line > 0 ? QString("line %1").arg(line) : QString("file"), what, changed,
                           line, -1, true});
    };
    const auto with = [&](int index, const QList<QByteArray>& in) {
        QList<QByteArray> out = lines;
        out.removeAt(index);
        for (qsizetype each = in.size() - 1; each >= 0; --each)
            out.insert(index, in[each]);
        return out.join('\n');
    };

    QByteArray crlf = bytes;
    add("Windows line ends", crlf.replace("\n", "\r\n"), 0);
    add("a byte-order mark", "\xEF\xBB\xBF" + bytes, 0);
    QList<QByteArray> padded = lines;
    for (QByteArray& line : padded)
        if (!line.isEmpty())
            line += "   ";
    add("trailing blanks", padded.join('\n'), 0);
    if (bytes.endsWith('\n'))
        add("no final newline", bytes.chopped(1), 0);
    if (kind.HeaderLines > 0)
        add("Latin-1 text", with(0, {lines[0] + " - Schl\xE4gel, M\xFCller"}), 0);
    if (swept.empty())
        return changes;

    // In the middle of the lines of values: after the first of them.
    const int first = swept.front();
    if (first + 1 >= lines.size())
        return changes;
    add("a comment line", with(first + 1, {"# a comment", lines[first + 1]}), first + 2);
    add("a blank line in the middle", with(first + 1, {"", lines[first + 1]}), first + 2);
    add("a line of 5,000 characters", with(first, {lines[first].leftJustified(5000)}), first + 1);

    for (const int index : swept) {
        const QByteArray& line = lines[index];
        const auto fields = Fields(line);
        if (fields.size() < 2)
            continue;
        // A tab in place of the blanks before the second field.
        const int blanks = fields[0].first + fields[0].second;
        add("a tab", with(index, {line.left(blanks) + '\t' + line.mid(fields[1].first)}), index + 1);
        break;
    }
    for (const int index : swept) {
        const QByteArray& line = lines[index];
        const auto fields = Fields(line);
        const auto field = std::ranges::find_if(fields, [&](std::pair<int, int> each) {
            return line.mid(each.first, each.second).contains('.');
        });
        if (field == fields.end())
            continue;
        QByteArray comma = line;
        comma[comma.indexOf('.', field->first)] = ',';
        add("a decimal comma", with(index, {comma}), index + 1);
        break;
    }
    // A number that fills its slot, its blank column too: "1.7500E+03" for a velocity of "1750", "-2.835E+01"
    // for a static of "-28.35". On the first line of values that holds one: its last value but the time, or
    // in a card whose lines of values are not told, its first real number.
    for (int index = kind.HeaderLines; kind.Slot > 0 && index < lines.size(); ++index) {
        const QByteArray& line = lines[index];
        const auto fields = Fields(line);
        const bool valueLine = kind.ValueFields > 0 && std::ssize(fields) == kind.ValueFields;
        if (kind.ValueFields > 0 && !valueLine)
            continue;
        const auto fills = [&](std::size_t at) {
            const auto [start, width] = fields[at];
            const QByteArray text = line.mid(start, width);
            // Not 0, whose figures cut short still read as 0.
            return start % kind.Slot == 0 && width < kind.Slot && (valueLine || text.contains('.')) &&
                   static_cast<int>(at) + 1 != kind.TimeField && text.toDouble() != 0 &&
                   !Exponential(text.toDouble(), kind.Slot).isEmpty();
        };
        std::optional<std::size_t> chosen;
        for (std::size_t at = 0; at < fields.size(); ++at)
            if (fills(at) && (!chosen || valueLine))
                chosen = at;
        if (!chosen)
            continue;
        const auto [start, width] = fields[*chosen];
        const QByteArray filled = Exponential(line.mid(start, width).toDouble(), kind.Slot);
        add("a number that fills its field",
            with(index, {line.leftJustified(start + kind.Slot).replace(start, kind.Slot, filled)}),
            index + 1);
        break;
    }
    return changes;
}

/// A header word: its place from the file's start, its size in bytes and what it holds.
struct Word
{
    qint64 Byte;
    int Size;
    const char* Name;
    /// A key that flows sort on, so that the first trace of the output need not be the changed one.
    bool Orders = false;
};

// The words of the SEG-Y binary header and of the first trace's header that the readers use.
const std::vector<Word> SegyWords{
    {3212, 2, "data traces per ensemble"},
    {3216, 2, "sample interval"},
    {3220, 2, "samples per trace"},
    {3224, 2, "sample format"},
    {3254, 2, "measurement system"},
    {3500, 2, "revision"},
    {3502, 2, "fixed length flag"},
    {3504, 2, "extended textual headers"},
    {3600 + 0, 4, "trace sequence in line", true},
    {3600 + 8, 4, "field record", true},
    {3600 + 12, 4, "trace in field record", true},
    {3600 + 20, 4, "CMP", true},
    {3600 + 36, 4, "offset", true},
    {3600 + 68, 2, "elevation scalar"},
    {3600 + 70, 2, "coordinate scalar"},
    {3600 + 72, 4, "source X"},
    {3600 + 80, 4, "group X"},
    {3600 + 108, 2, "delay"},
    {3600 + 114, 2, "samples in this trace"},
    {3600 + 116, 2, "interval of this trace"},
};

// The words of the SEG-D general header blocks and of the first channel set's descriptor.
const std::vector<Word> SegdWords{
    {0, 2, "file number"},
    {2, 2, "format code"},
    {11, 1, "additional blocks"},
    {22, 1, "base scan interval"},
    {25, 1, "record length"},
    {26, 1, "record length digits"},
    {27, 1, "scan types"},
    {28, 1, "channel sets"},
    {29, 1, "skew blocks"},
    {30, 1, "extended header blocks"},
    {32 + 0, 3, "extended file number"},
    {32 + 14, 3, "extended record length"},
    {96 + 1, 1, "channel set number"},
    {96 + 2, 2, "channel set start"},
    {96 + 4, 2, "channel set end"},
    {96 + 8, 2, "channels"},
};

// The words of the SEG-2 file descriptor block, little-endian, and the first pointers to trace descriptors.
const std::vector<Word> Seg2Words{
    {0, 2, "file descriptor block id"},     {2, 2, "revision"},
    {4, 2, "trace pointer sub-block size"}, {6, 2, "number of traces"},
    {8, 1, "string terminator size"},       {11, 1, "line terminator size"},
    {32, 4, "first trace pointer"},         {36, 4, "second trace pointer"},
};

// The words of a flex locations file's header and survey block, big-endian, and of its first record.
const std::vector<Word> FlexWords{
    {0, 4, "file type"},          {4, 4, "version"},
    {8, 4, "survey block start"}, {12, 4, "records start"},
    {16, 4, "record count"},      {20, 4, "least trace id"},
    {24, 4, "largest trace id"},  {28, 4, "first CMP line"},
    {32, 4, "last CMP line"},     {36, 4, "first CMP location"},
    {40, 4, "last CMP location"}, {200, 4, "survey dimension"},
    {204, 4, "bin definition"},   {240, 4, "first inline"},
    {244, 4, "first crossline"},  {400 + 0, 4, "trace id"},
    {400 + 4, 4, "flex flag"},    {400 + 8, 4, "CMP line"},
    {400 + 20, 4, "bin line"},    {400 + 56, 4, "field file"},
};

std::vector<Change> BinaryChanges(const FileKind& kind, const QByteArray& bytes)
{
    std::vector<Change> changes;
    const std::vector<Word>& words = kind.Shape == FileKind::Segy   ? SegyWords
                                     : kind.Shape == FileKind::Segd ? SegdWords
                                     : kind.Shape == FileKind::Flex ? FlexWords
                                                                    : Seg2Words;
    for (const Word& word : words) {
        if (word.Byte + word.Size > bytes.size())
            continue;
        const QString where = QString("byte %1 (%2)").arg(word.Byte + 1).arg(word.Name);
        for (const auto& [name, fill] : {std::pair{"0", '\0'}, {"-1", '\xff'}, {"huge", '\x7f'}}) {
            QByteArray changed = bytes;
            for (int at = 0; at < word.Size; ++at)
                changed[static_cast<int>(word.Byte) + at] = at == 0 || fill != '\x7f' ? fill : '\xff';
            changes.push_back({&kind, where, name, changed, 0, word.Byte});
        }
    }
    if (kind.Shape == FileKind::Segy) {
        QByteArray blank = bytes;
        std::fill(blank.begin(), blank.begin() + 3200, '\x40');
        changes.push_back({&kind, "bytes 1-3200 (textual header)", "blank", blank, 0, 0});
    }
    for (const int length : {100, bytes.size() / 2, bytes.size() - 1}) {
        if (length > 0 && length < bytes.size())
            changes.push_back(
                {&kind, QString("byte %1").arg(length + 1), "cut", bytes.left(length), 0, length});
    }
    return changes;
}

/// The files that a run wrote in its copy of the project, but the changed file that it was given, each with
/// a digest of what it holds that does not depend on when it was written: a dataset's traces, a card's
/// text.
std::map<QString, QByteArray> Written(const QString& project, const QString& changed)
{
    std::map<QString, QByteArray> written;
    QDirIterator files(project, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        struct stat status
        {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || status.st_nlink != 1)
            continue;
        const bool dataset = path.endsWith(".sgy"), card = path.contains("/Auxiliary/");
        if ((!dataset && !card) || path == project + "/" + changed)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (dataset)
            file.seek(3600);
        written[path.mid(project.size())] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return written;
}

constexpr int TraceHeaderStart = 3600, TraceHeaderBytes = 240;

/// The first trace header of each dataset that a run wrote in its copy of the project.
std::map<QString, QByteArray> FirstTraceHeaders(const QString& project, const QString& changed)
{
    std::map<QString, QByteArray> headers;
    for (const auto& [path, digest] : Written(project, changed)) {
        QFile file(project + path);
        if (path.endsWith(".sgy") && file.open(QIODevice::ReadOnly) && file.seek(TraceHeaderStart))
            headers[path] = file.read(TraceHeaderBytes);
    }
    return headers;
}

struct Known
{
    QString Kind, Where, What, Item;
    bool Seen = false;
};

class FileSweep
{
public:
    QString RunFlow, Root, Work;
    QString Feeds; ///< What row_sweep --write-only wrote for the steps of the kinds that it feeds.
    std::set<QString> Only;
    sweep::Runner Runner;

    void ReadKnown(const QString& path)
    {
        for (const QStringList& fields : sweep::ReadKnownList(path, 3))
            m_known.push_back({fields[0], fields[1], fields[2], fields.value(3)});
    }

    /// The changes of every kind, after a run of each kind's flow on the example's own file.
    void Plan()
    {
        for (const auto& [kind, why] : Unfed)
            std::printf("unfed: %s: %s\n", qPrintable(kind), qPrintable(why));
        for (const FileKind& kind : Kinds) {
            if (!Only.empty() && !Only.contains(kind.Name))
                continue;
            if (kind.Feed != 0 && !ReadFeed(kind)) {
                std::printf("unfed: %s: the row sweep wrote no flow for step %d into %s\n",
                            qPrintable(kind.Name), kind.Feed, qPrintable(Feeds));
                continue;
            }
            if (kind.OwnFlow)
                m_feeds[&kind] = {kind.Project, QString::fromUtf8(kind.OwnFlow()), {}};
            QByteArray bytes;
            if (kind.MakerFlow) {
                const std::optional<QByteArray> made = Make(kind);
                if (!made)
                    continue;
                bytes = *made;
            } else {
                QFile file(kind.Feed != 0 ? FeedFolder(kind) + "/files/" + kind.Path
                                          : Root + "/Projects/" + kind.Project + "/" + kind.Path);
                if (!file.open(QIODevice::ReadOnly)) {
                    std::printf("unfed: %s: %s is not among the examples\n", qPrintable(kind.Name),
                                qPrintable(kind.Path));
                    continue;
                }
                bytes = file.readAll();
            }
            m_changes.push_back({&kind, "", "as the example has it", bytes});
            for (Change& change :
                 kind.Shape == FileKind::Text ? TextChanges(kind, bytes) : BinaryChanges(kind, bytes))
                m_changes.push_back(std::move(change));
            if (kind.Shape == FileKind::Text)
                for (Change& change : ShapeChanges(kind, bytes))
                    m_changes.push_back(std::move(change));
        }
    }

    void RunAll()
    {
        std::printf("%zu runs\n", m_changes.size());
        std::fflush(stdout);
        // The example's own files first, whose outputs the changes are held to.
        std::vector<const Change*> own, changed;
        for (const Change& change : m_changes)
            (change.Where.isEmpty() ? own : changed).push_back(&change);
        const auto run = [&](const std::vector<const Change*>& changes, auto judge) {
            Runner.RunAll(
                changes.size(),
                [&](std::size_t index, const QString& folder) { return Start(*changes[index], folder); },
                [&](std::size_t index, const Outcome& outcome) { judge(*changes[index], outcome); });
        };
        run(own, [this](const Change& change, const Outcome& outcome) {
            if (!outcome.Ended || outcome.Exit != 0)
                std::printf("unfed: %s: %s does not complete on the example's own file: %s\n",
                            qPrintable(change.Kind->Name),
                            change.Kind->Flow.isEmpty() ? "its flow" : qPrintable(change.Kind->Flow),
                            qPrintable(sweep::ErrorLine(outcome.Console)));
            else {
                const QString project = outcome.Folder + "/Projects/" + ProjectOf(*change.Kind);
                m_sound[change.Kind] = Written(project, change.Kind->Path);
                m_soundHeaders[change.Kind] = FirstTraceHeaders(project, change.Kind->Path);
                m_soundInput[change.Kind] = change.Bytes;
            }
        });
        std::erase_if(changed, [&](const Change* change) { return !m_sound.contains(change->Kind); });
        run(changed, [this](const Change& change, const Outcome& outcome) { Judge(change, outcome); });
    }

    /// The real-time input's runs: the sound one first, whose dataset the runs across jobs append to.
    void RunLive()
    {
        if (!Only.empty() && !Only.contains(LiveShots.Name))
            return;
        for (LiveRun& run : LiveRuns())
            m_live.push_back(std::move(run));
        std::printf("%zu runs of the real-time input\n", m_live.size());
        std::fflush(stdout);
        const double stopAfter = Runner.StopAfter;
        // The shots settle for 2 s after they are laid, and are then read at once.
        Runner.StopAfter = 8;
        const auto run = [&](std::size_t first, std::size_t count) {
            Runner.RunAll(
                count,
                [&](std::size_t index, const QString& folder) {
                    return StartLive(m_live[first + index], folder);
                },
                [&](std::size_t index, const Outcome& outcome) {
                    JudgeLive(m_live[first + index], outcome);
                });
        };
        run(0, 1);
        if (m_liveDataset.empty())
            std::printf("unfed: %s: the real-time input does not complete on the recorder's own shots\n",
                        qPrintable(LiveShots.Name));
        else
            run(1, m_live.size() - 1);
        Runner.StopAfter = stopAfter;
    }

    void WriteFindings(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        QTextStream out(&file);
        for (const auto& [change, problem] : m_findings)
            out << change->Kind->Name << '\t' << change->Where << '\t' << change->What << '\t'
                << problem.left(200) << '\n';
    }

    int Report()
    {
        int unknown = 0;
        for (const auto& [change, problem] : m_findings) {
            Known* const known = KnownFor(*change);
            if (known)
                known->Seen = true;
            std::printf("%s %s, %s, %s: %s\n", known ? "known" : "FINDING", qPrintable(change->Kind->Name),
                        qPrintable(change->Where), qPrintable(change->What), qPrintable(problem));
            unknown += known ? 0 : 1;
        }
        for (const Known& known : m_known)
            if (!known.Seen && (Only.empty() || Only.contains(known.Kind)))
                std::printf("no longer found: %s, %s, %s\n", qPrintable(known.Kind), qPrintable(known.Where),
                            qPrintable(known.What));
        std::printf("%zu findings, %d not known\n", m_findings.size(), unknown);
        return unknown > 0 ? 1 : 0;
    }

private:
    /// A flow of the row sweep's own, or of the sweep's, that reads a kind of file, with the files that it
    /// lays.
    struct Feed
    {
        QString Project, Flow;
        std::vector<sweep::ProjectFile> Files;
    };

    QString FeedFolder(const FileKind& kind) const { return QString("%1/%2/0").arg(Feeds).arg(kind.Feed); }

    /// Runs the kind's maker flow once on a copy of its project, and gives the file that it made, with the
    /// datasets that it made among the files that each run of the kind lays; nothing where it fails.
    std::optional<QByteArray> Make(const FileKind& kind)
    {
        std::optional<QByteArray> made;
        Runner.RunAll(
            1,
            [&](std::size_t, const QString& folder) -> pid_t {
                const QString project = folder + "/Projects/" + kind.Project;
                const QString flow = project + "/Flows/Jobs/make.xml";
                const QByteArray text = kind.MakerFlow();
                if (!sweep::CopyRoot(Root, folder, kind.Project) ||
                    !sweep::LayFiles({{"Flows/Jobs/make.xml", text}}, project) ||
                    !sweep::CopyAppended(QString::fromUtf8(text), project))
                    return 0;
                return sweep::StartRunFlow(RunFlow, folder, kind.Project, flow);
            },
            [&](std::size_t, const Outcome& outcome) {
                const QString project = outcome.Folder + "/Projects/" + kind.Project + "/";
                QFile file(project + kind.Path);
                if (!outcome.Ended || outcome.Exit != 0 || !file.open(QIODevice::ReadOnly)) {
                    std::printf("unfed: %s: the flow that makes it did not complete: %s\n",
                                qPrintable(kind.Name), qPrintable(sweep::ErrorLine(outcome.Console)));
                    return;
                }
                made = file.readAll();
                for (const QString& dataset : kind.MadeDatasets) {
                    QFile data(project + dataset);
                    if (!data.open(QIODevice::ReadOnly)) {
                        made.reset();
                        return;
                    }
                    m_feeds[&kind].Files.push_back({dataset, data.readAll()});
                }
            });
        return made;
    }

    QString ProjectOf(const FileKind& kind) const
    {
        return kind.Feed != 0 ? m_feeds.at(&kind).Project : kind.Project;
    }

    bool ReadFeed(const FileKind& kind)
    {
        const QString folder = FeedFolder(kind);
        QFile place(folder + "/template.txt"), flow(folder + "/flow.xml");
        if (Feeds.isEmpty() || !place.open(QIODevice::ReadOnly) || !flow.open(QIODevice::ReadOnly))
            return false;
        Feed feed{QString::fromUtf8(place.readLine()).trimmed(), QString::fromUtf8(flow.readAll()), {}};
        QDirIterator files(folder + "/files", QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                return false;
            feed.Files.push_back({file.fileName().mid(folder.size() + 7), file.readAll()});
        }
        m_feeds[&kind] = std::move(feed);
        return true;
    }

    pid_t Start(const Change& change, const QString& folder)
    {
        const FileKind& kind = *change.Kind;
        const QString project = folder + "/Projects/" + ProjectOf(kind);
        if (!sweep::CopyRoot(Root, folder, ProjectOf(kind)))
            return 0;
        if (const auto fed = m_feeds.find(&kind); fed != m_feeds.end()) {
            const Feed& feed = fed->second;
            const QString flow = project + "/Flows/Jobs/swept.xml";
            if (!sweep::LayFiles(feed.Files, project) ||
                !sweep::LayFiles({{kind.Path, change.Bytes}}, project) ||
                !sweep::LayFiles({{"Flows/Jobs/swept.xml", feed.Flow.toUtf8()}}, project) ||
                !sweep::CopyAppended(feed.Flow, project))
                return 0;
            return sweep::StartRunFlow(RunFlow, folder, ProjectOf(kind), flow);
        }
        if (!sweep::LayFiles({{kind.Path, change.Bytes}}, project))
            return 0;
        // An index beside a changed dataset is rebuilt, and would name the file whatever its change.
        if (kind.Shape == FileKind::Segy) {
            const QFileInfo data(project + "/" + kind.Path);
            QFile::remove(data.path() + "/" + data.completeBaseName() + ".indx");
        }
        const QString flow = project + "/Flows/Jobs/" + kind.Flow + ".xml";
        QFile file(flow);
        if (!file.open(QIODevice::ReadOnly) ||
            !sweep::CopyAppended(QString::fromUtf8(file.readAll()), project))
            return 0;
        return sweep::StartRunFlow(RunFlow, folder, ProjectOf(kind), flow);
    }

    void Judge(const Change& change, const Outcome& outcome)
    {
        const QString file = QFileInfo(change.Kind->Path).fileName();
        if (outcome.TimedOut)
            return Finding(change, QString("did not end within %1 s").arg(Runner.Seconds));
        if (outcome.Signal != 0)
            return Finding(change, QString("killed by signal %1: %2")
                                       .arg(outcome.Signal)
                                       .arg(sweep::LastLines(outcome.Console, 2)));
        if (outcome.PeakBytes > RecordBudgetBytes + sweep::ProgramBytes)
            return Finding(change, QString("took %1 MB").arg(outcome.PeakBytes >> 20));
        static const QRegularExpression error("\\bError\\b");
        // A warning or a refusal that names the file; not a line that only says what is done with it.
        const bool namesFile = std::ranges::any_of(outcome.Console.split('\n'), [&](const QString& line) {
            return (line.contains("Warning") || line.contains("Error")) && line.contains(file);
        });
        if (outcome.Exit == 0) {
            if (const QRegularExpressionMatch found = error.match(outcome.Console); found.hasMatch())
                return Finding(change, "printed \"Error\" in a job that completed: " +
                                           sweep::ErrorLine(outcome.Console.mid(found.capturedStart())));
            // A shape changes no value: whatever the job says of it, the output is the example file's.
            if (change.Shape) {
                if (Written(outcome.Folder + "/Projects/" + ProjectOf(*change.Kind), change.Kind->Path) !=
                    m_sound.at(change.Kind))
                    Finding(change, QString("completed with another output than the example's file gives%1")
                                        .arg(namesFile ? ", warning: " + WarningLine(outcome.Console, file)
                                                       : QString(", without a word of the file")));
                return;
            }
            if (namesFile)
                return; // Warned of, naming the file.
            if (const QString wrapped = WrappedWord(change, outcome); !wrapped.isEmpty())
                return Finding(change, wrapped);
            // A field that becomes 0 or -1, or a field of a text file 99999, may hold a sound value still (an
            // offset of 0, a delay of -1 ms, a station 99999), which may change the output without a word.
            const bool sound = change.What == "0" || change.What == "-1" ||
                               (change.Kind->Shape == FileKind::Text && change.What == "99999");
            if (!sound && Written(outcome.Folder + "/Projects/" + ProjectOf(*change.Kind),
                                  change.Kind->Path) != m_sound.at(change.Kind))
                Finding(change, "completed without a word of the file, with another output than the "
                                "example's file gives");
            return;
        }
        if (outcome.Exit != 1)
            return Finding(
                change, QString("ended %1: %2").arg(outcome.Exit).arg(sweep::LastLines(outcome.Console, 2)));
        // Refused: naming the file, and the line or the byte.
        if (!namesFile)
            return Finding(change, "failed naming no file: " + sweep::ErrorLine(outcome.Console));
        // A line left out, repeated or cut may be named by the count that it falls short of or exceeds.
        const bool wholeLine =
            change.What == "missing" || change.What.startsWith("repeated") || change.What == "cut";
        // An XML reader names the line where the document stops being well formed, which may lie anywhere
        // after the change: an attribute left open ends at the next element, a tag lost at its closing one.
        const bool xml =
            m_soundInput.contains(change.Kind) && m_soundInput.at(change.Kind).startsWith("<?xml");
        const QString line = wholeLine || xml || (change.Shape && change.Line == 0)
                                 ? QString("\\bline \\d+\\b")
                                 : QString("\\bline %1\\b").arg(change.Line);
        const bool namesPlace =
            change.Line > 0 || change.Shape
                ? outcome.Console.contains(
                      QRegularExpression(line, QRegularExpression::CaseInsensitiveOption))
                : outcome.Console.contains(QRegularExpression("\\b(byte|bytes|offset)\\b",
                                                              QRegularExpression::CaseInsensitiveOption));
        if (!namesPlace && (change.Line > 0 || change.Shape) && change.Where != "end")
            Finding(change, "failed naming the file but not its line: " + sweep::ErrorLine(outcome.Console));
        else if (!namesPlace && change.Line == 0 && change.Byte >= 0)
            Finding(change, "failed naming the file but not the byte: " + sweep::ErrorLine(outcome.Console));
    }

    pid_t StartLive(const LiveRun& run, const QString& folder)
    {
        const QString project = folder + "/Projects/" + LiveShots.Project;
        const QByteArray flow = LiveFlow();
        std::vector<sweep::ProjectFile> files{{"Flows/Jobs/live.xml", flow}};
        for (const auto& [name, bytes] : run.Shots)
            files.push_back({"Seismic/Live/" + name, bytes});
        if (run.OntoSound)
            files.insert(files.end(), m_liveDataset.begin(), m_liveDataset.end());
        if (!sweep::CopyRoot(Root, folder, LiveShots.Project) || !sweep::LayFiles(files, project))
            return 0;
        // Oldest first, as they came.
        const QDateTime now = QDateTime::currentDateTime();
        for (std::size_t index = 0; index < run.Shots.size(); ++index) {
            QFile shot(project + "/Seismic/Live/" + run.Shots[index].first);
            if (!shot.open(QIODevice::ReadWrite) ||
                !shot.setFileTime(now.addSecs(static_cast<int>(index) - 60),
                                  QFileDevice::FileModificationTime))
                return 0;
        }
        return sweep::StartRunFlow(RunFlow, folder, LiveShots.Project, project + "/Flows/Jobs/live.xml");
    }

    /// A cut shot is named with what it holds, its whole traces are written and no cut one; a shot that
    /// comes again is named by its field file; the job's end counts the records truly.
    void JudgeLive(const LiveRun& run, const Outcome& outcome)
    {
        const Change& change = run.Named;
        if (outcome.TimedOut || !outcome.Ended)
            return Finding(change, "did not end within 5 s of its stop");
        if (outcome.PeakBytes > RecordBudgetBytes + sweep::ProgramBytes)
            return Finding(change, QString("took %1 MB").arg(outcome.PeakBytes >> 20));
        const QString console = outcome.Console;
        const QString project = outcome.Folder + "/Projects/" + LiveShots.Project;
        if (run.CutWhole == 0) {
            const bool named = std::ranges::any_of(console.split('\n'), [](const QString& line) {
                return line.contains("Error") && line.contains("shot2.sgy");
            });
            if (outcome.Exit != 1 || !named)
                Finding(change,
                        "a shot of no whole trace was not refused by name: " + sweep::LastLines(console, 3));
            return;
        }
        if (outcome.Exit != 0)
            return Finding(change, QString("ended %1: %2").arg(outcome.Exit).arg(sweep::ErrorLine(console)));
        static const QRegularExpression error("\\bError\\b");
        if (error.match(console).hasMatch())
            return Finding(change, "printed \"Error\" in a job that completed: " + sweep::ErrorLine(console));
        const qint64 size = QFileInfo(project + "/Seismic/live.sgy").size();
        if (size != LiveHeaderBytes + run.Traces * LiveTraceBytes)
            return Finding(change, QString("live.sgy holds %1 bytes, not the %2 of its %3 whole traces")
                                       .arg(size)
                                       .arg(LiveHeaderBytes + run.Traces * LiveTraceBytes)
                                       .arg(run.Traces));
        const QString cut =
            QString("Field file 2 (shot2.sgy) is cut short: it holds %1 whole").arg(run.CutWhole);
        if (run.CutWhole > 0 && !std::ranges::any_of(console.split('\n'), [&](const QString& line) {
                return line.contains("Warning") && line.contains(cut) && line.contains("declares");
            }))
            return Finding(change, "the cut shot was not named with what it holds and declares");
        if (run.CutWhole < 0 && console.contains("is cut short"))
            return Finding(change, "a whole shot was said to be cut: " + WarningLine(console, "cut short"));
        for (int fieldFile = 1; fieldFile <= 4; ++fieldFile) {
            const QString warning = QString("live.sgy already holds field file %1:").arg(fieldFile);
            const auto times = console.count(warning);
            const bool repeated = std::ranges::find(run.Repeated, fieldFile) != run.Repeated.end();
            if (times != (repeated ? 1 : 0))
                return Finding(change, QString("warned %1 times of field file %2, which came %3")
                                           .arg(times)
                                           .arg(fieldFile)
                                           .arg(repeated ? "twice" : "once"));
        }
        if (!console.contains(run.End))
            return Finding(change,
                           "the job's end does not say \"" + run.End + "\": " + sweep::LastLines(console, 6));
        if (run.Named.Where.isEmpty())
            for (const QString name : {"live.sgy", "live.indx"}) {
                QFile file(project + "/Seismic/" + name);
                if (file.open(QIODevice::ReadOnly))
                    m_liveDataset.push_back({"Seismic/" + name, file.readAll()});
            }
    }

    /// For a word of the first trace header of a SEG-Y file that the flow passes through as the example's
    /// file gives it, what became of the changed word where the output holds another, neither the changed
    /// value nor what the flow writes there for the example's file: a word wrapped, or made of what it held.
    QString WrappedWord(const Change& change, const Outcome& outcome) const
    {
        const qint64 within = change.Byte - TraceHeaderStart;
        if (change.Kind->Shape != FileKind::Segy || within < 0 || within >= TraceHeaderBytes ||
            change.What == "cut")
            return {};
        const auto word = std::ranges::find(SegyWords, change.Byte, &Word::Byte);
        if (word == SegyWords.end() || word->Orders)
            return {};
        const auto value = [&](const QByteArray& bytes, qint64 at) {
            QByteArray held = bytes.mid(static_cast<int>(at), word->Size);
            return held.toHex();
        };
        const QByteArray& soundInput = m_soundInput.at(change.Kind);
        const auto headers =
            FirstTraceHeaders(outcome.Folder + "/Projects/" + ProjectOf(*change.Kind), change.Kind->Path);
        for (const auto& [path, soundHeader] : m_soundHeaders.at(change.Kind)) {
            const auto written = headers.find(path);
            if (written == headers.end() || value(soundHeader, within) != value(soundInput, change.Byte))
                continue;
            // A word that the flow sets whatever the input holds there is the flow's.
            const QByteArray held = value(written->second, within);
            if (held != value(change.Bytes, change.Byte) && held != value(soundHeader, within))
                return QString("wrote %1 as 0x%2 in %3, where the input holds 0x%4, without a word")
                    .arg(word->Name, held, path, value(change.Bytes, change.Byte));
        }
        return {};
    }

    /// The console's first warning that names the file.
    static QString WarningLine(const QString& console, const QString& file)
    {
        for (const QString& line : console.split('\n'))
            if (line.contains("Warning") && line.contains(file))
                return line.trimmed();
        return {};
    }

    void Finding(const Change& change, const QString& problem) { m_findings.emplace_back(&change, problem); }

    Known* KnownFor(const Change& change)
    {
        for (Known& known : m_known)
            if (known.Kind == change.Kind->Name && (known.Where == "*" || known.Where == change.Where) &&
                (known.What == "*" || known.What == change.What))
                return &known;
        return nullptr;
    }

    std::deque<Change> m_changes;
    std::deque<LiveRun> m_live;
    std::vector<sweep::ProjectFile> m_liveDataset; ///< Of the sound real-time run.
    std::map<const FileKind*, std::map<QString, QByteArray>> m_sound, m_soundHeaders;
    std::map<const FileKind*, QByteArray> m_soundInput;
    std::map<const FileKind*, Feed> m_feeds;
    std::vector<std::pair<const Change*, QString>> m_findings;
    std::vector<Known> m_known;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    FileSweep sweep;
    sweep.Runner.Jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    QString known, findings;
    QStringList arguments = application.arguments().mid(1);
    while (!arguments.isEmpty() && arguments.first().startsWith("--")) {
        const QString option = arguments.takeFirst();
        if (option == "--keep") {
            sweep.Runner.Keep = true;
            continue;
        }
        if (arguments.isEmpty())
            break;
        const QString value = arguments.takeFirst();
        if (option == "--jobs")
            sweep.Runner.Jobs = std::max(1, value.toInt());
        else if (option == "--seconds")
            sweep.Runner.Seconds = value.toDouble();
        else if (option == "--known")
            known = value;
        else if (option == "--feeds")
            sweep.Feeds = QFileInfo(value).absoluteFilePath();
        else if (option == "--write-findings")
            findings = value;
        else if (option == "--only")
            for (const QString& kind : value.split(','))
                sweep.Only.insert(kind);
    }
    if (arguments.size() != 3) {
        std::fputs(
            "Usage: file_sweep [--jobs N] [--seconds S] [--only KIND,...] [--known FILE] [--feeds FOLDER] "
            "[--write-findings FILE] [--keep] RUN_FLOW ROOT WORK\n",
            stderr);
        return 2;
    }
    sweep.RunFlow = QFileInfo(arguments[0]).absoluteFilePath();
    sweep.Root = QFileInfo(arguments[1]).absoluteFilePath();
    sweep.Work = sweep.Runner.Work = QFileInfo(arguments[2]).absoluteFilePath();
    QDir(sweep.Work).removeRecursively();
    QDir().mkpath(sweep.Work);
    if (!known.isEmpty())
        sweep.ReadKnown(known);
    sweep.Plan();
    sweep.RunAll();
    sweep.RunLive();
    if (!findings.isEmpty())
        sweep.WriteFindings(findings);
    return sweep.Report();
}
