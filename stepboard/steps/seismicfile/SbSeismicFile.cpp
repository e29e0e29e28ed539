/*
 * Sets up a step that is either the reader or the writer of one SEG-Y dataset, and sends each
 * phase of a job to the half that does the work. The parameter table fills the public fields, from
 * which the path helpers, the link checks and both halves take their settings. The role must be
 * set before the job starts, because InitializeJob chooses by it. ProcessRecord and FinalizeJob no
 * longer ask for the role: they go by whether an incoming record is held, which is null for a
 * reader. Derived steps reuse the Describe helpers and the format loading.
 */
#include "steps/seismicfile/SbSeismicFile.h"

#include "base/FileWriting.h"
#include "project/KajProject.h"
#include "steps/kit/SeismicFolder.h"
#include "steps/seismicfile/IndexFlags.h"
#include "voklib/segy/SegyFileStart.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The 3200-byte text header and the 400-byte binary header that open a SEG-Y file: 3200 + 400 =
// 3600.
constexpr qint64 FileHeadersSize = 3600;

// The type codes of the dataset steps that can feed a seismic file.
constexpr int FirstDatasetCode = 1300;
// Both ends belong to the range, as CanConnect rejects only codes below the first or above the
// last: 1351 is inside, 1352 is not.
constexpr int LastDatasetCode = 1351;

} // namespace

// The code 1317 lies within the range of dataset codes above, so CanConnect does not take another
// step of this type for a foreign one. With Links as None, CheckConnections applies its own rule
// of exactly one link instead of the base class's.
const StepInfo SbSeismicFile::Info{
    .Code = 1317,
    .Title = "Seismic File",
    .Help = "SeismicDataSteps.html#SeismicFile",
    .Summary =
        "Reads an indexed SEG-Y dataset in any order at the head of a segment, and writes one elsewhere.",
    .MultiThread = true,
    .Dataset = true,
    .Links = RequiredLinks::None,
    .CodeVersion = 3,
    .ParameterVersion = 3,
    .Details =
        "<p>At the head of a segment it reads its dataset through the dataset's index, in the order of that "
        "index: the sort keys by which the dataset was indexed or written. To read it in another order of "
        "header keys, give the keys as <code>PrimarySortKey</code>, <code>SecondarySortKey</code> and so on "
        "and switch <code>OverrideSort</code> on: the traces are then sorted by those keys as the job "
        "starts, and the index file stays as it was. Where limits are on at the levels that make the "
        "records, only the traces of the records that can pass them are sorted, so that a read of one bin "
        "costs what it returns. Without <code>OverrideSort</code> the order is the index's, whatever the "
        "keys say.</p>\n"
        "<p>Anywhere else in a segment it writes the records that reach it as a SEG-Y dataset with its "
        "index: in big-endian byte order, with samples as 4-byte IEEE floats (sample format code 5), with "
        "revision 0 in bytes 3501-3502 of the file (bytes 301-302 of its binary header), and with every "
        "header key in the bytes that <a href=\"headerkeys.html\">Header keys</a> gives for the standard "
        "layout.</p>\n"
        "<p>Some words are written into every trace header, whether or not <code>ExportFullInputHeader</code> "
        "keeps the input's: the trace's number within its record (bytes 1-4); its identification (29-30), "
        "1 for a live and 2 for a dead trace, so that an input's 0 becomes 1; the output's sample count and "
        "sample interval (115-116 and 117-118), which every trace of a file shares; the elevation and "
        "coordinate scalars (69-70 and 71-72) and the time scalar (215-216), with which the trace's "
        "elevations, coordinates and times are written; and the recording delay (109-110).</p>\n"
        "<p>Without <code>ExportFullInputHeader</code> the words of the standard layout that no header key "
        "holds are 0: the trace's number within its ensemble (bytes 25-28), the number of traces summed "
        "into it (31-32) and its data use (35-36); the coordinate units (89-90) keep a code of 1 to 4 and "
        "are 0 otherwise. Every other word of the standard layout lies under the word of a header key, the "
        "user-defined and VSP keys among them, and keeps its value: the year and day of recording "
        "(157-160), for one, lie under User defined 10, and the hour, minute and second (161-166) under "
        "User defined 11 and 12.</p>",
};

// Format holds the standard layout from the start, so a step that never calls LoadFormat still has
// a usable one.
SbSeismicFile::SbSeismicFile(const StepInfo& info) : SbProcessingStep(info) { Format.SetDefaults(true); }

// FormatName and FolderName get no rows here; a derived step that needs them adds them through
// DescribeFormat and DescribeFolder.
void SbSeismicFile::Describe(ParameterTable& table)
{
    DescribeFile(table, "the SEG-Y file");
    DescribeOrder(table);
    table.Add("AppendOutput", AppendOutput, "output: add the records to an existing dataset");
    table.Add("ExportFullInputHeader", ExportFullInputHeader,
              "output: each trace read from a SEG-Y file keeps that file's whole trace header, with the "
              "words of its keys and those that every trace header is written with over it, and the binary "
              "header keeps the input's measurement system; off, the words that neither a key nor every "
              "trace header fills are 0 (see the step's help)");
    table.Add("DropDeadTraces", DropDeadTraces, "output: leave dead traces out");
    table.Add("DoNotOutput", DoNotOutput, "output: write nothing, and delete the file of an earlier run");
    table.Add("DoNotWriteIndex", DoNotWriteIndex, "output: make no index");
    table.Add("UserConfirmOverwriteOutput", UserConfirmOverwriteOutput,
              "output: refuse to overwrite an existing file");
    DescribeIndexFlags(table, IndexKeys, IndexFlagNames::SeismicFile);
}

void SbSeismicFile::DescribeFile(ParameterTable& table, const QString& meaning)
{
    table.AddPath("FileName", FileName, ProjectFolder::Seismic,
                  meaning + ", absolute or in the Seismic folder");
    // The callback holds a bare pointer to this step, so it may run only while the step is alive.
    table.AfterReading([this] { LabelAfterFile(); });
}

void SbSeismicFile::DescribeFormat(ParameterTable& table)
{
    table.AddPath("FormatName", FormatName, ProjectFolder::SegyFormat,
                  "the header layout, absolute or in the SegyFormats folder; empty for the standard one");
}

void SbSeismicFile::DescribeFolder(ParameterTable& table, const QString& meaning)
{
    DescribeSeismicFolder(table, *this, FolderName, "Directory", meaning);
}

void SbSeismicFile::DescribeOrder(ParameterTable& table, const char* primaryKeyMeaning)
{
    // The level is taken by reference so that the rows concern the step's own fields and not a
    // loop copy. The index is raised as the name is fetched, so for the rest of the pass it is one
    // ahead: in the first pass SortLevelNames[0] is read, then index is 1, which is why the test
    // for the primary key below compares with 1.
    for (int index = 0; SortLevel & level : Levels) {
        const QString name = SortLevelNames[index++];
        table.Add(name + "SortKey", level.Key,
                  index == 1 && primaryKeyMeaning ? primaryKeyMeaning
                                                  : "input: header key of this sort level; 0 for none");
        table.Add("Limit" + name, level.Limited, "input: read only the values within this level's range");
        table.Add("Min" + name, level.Minimum, "least value of the range");
        // The lower bound is looked up by the name of the row above, so both must be composed from
        // the same level name. The range is checked only with the level's limit on; leftover
        // values of an unlimited level do no harm.
        table.Add("Max" + name, level.Maximum, "greatest value of the range")
            .AtLeast("Min" + name)
            .CheckedIf(level.Limited, "with Limit" + name + " on")
            .Needs("where its level makes the records, a range that holds a record of the dataset");
        table.Add(name + "Interval", level.Interval, "step between the values that are read; 0 as 1")
            .Count()
            .AtLeast(0);
        table
            .Add(name + "GroupSize", level.GroupSize,
                 "neighbouring values that are read with each of them; 0 as 1, each value alone")
            .Count()
            .AtLeast(0);
    }
    table
        .Add("RecordKey", RecordKey,
             "input: a record ends where the 0 primary, 1 secondary, 2 tertiary, 3 quaternary value changes; "
             "4 with each trace, 5 with the last; 6, not set, as 5")
        .OneOf({RecordFlag::OnPrimary, RecordFlag::OnSecondary, RecordFlag::OnTertiary,
                RecordFlag::OnQuaternary, RecordFlag::OnEachTrace, RecordFlag::OnLastTrace,
                RecordFlag::Undefined});
    table.Add("CreateSupergathers", CreateSupergathers,
              "input: join each group into one record; needs a limit on a record's level");
    table.Add("OverrideSort", OverrideSort, "input: sort by these keys instead of the index's own");
}

bool SbSeismicFile::CopyFrom(VokConsole* console, const KajStep& other, int threadIndex)
{
    // The role is a private member and not a row of the parameter table, so it has to be copied
    // here; without this a copy of a writer would start as a reader, the default. The cast is
    // unchecked: the other step must be an SbSeismicFile or derived from it.
    m_role = static_cast<const SbSeismicFile&>(other).m_role;
    return SbProcessingStep::CopyFrom(console, other, threadIndex);
}

DataSortKeys SbSeismicFile::SortKeys() const
{
    return {Levels[0].Key, Levels[1].Key, Levels[2].Key, Levels[3].Key, RecordKey};
}

void SbSeismicFile::SetSortKeys(DataSortKeys keys)
{
    // Only the keys and the record flag change. Limits, intervals and group sizes stay with their
    // level, so a range of 100 to 200 on the first level then applies to whatever key is put
    // there.
    for (int level = 0; level < SortLevelCount; ++level)
        Levels[level].Key = keys.Keys()[level];
    RecordKey = keys.Flag;
}

bool SbSeismicFile::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (IsCopy()) {
        LogStage("SbSeismicFile::Initialize before new SeismicRecord ");
        LogStage("SbSeismicFile::Initialize after new SeismicRecord ");
    }
    // The input is dereferenced only for a writer, the same condition under which NeedsInputRecord
    // asks for one; a reader may be given null.
    return m_role == DatasetRole::Read ? StartReading() : StartWriting(*input);
}

bool SbSeismicFile::ProcessRecord() { return m_incoming ? WriteRecord() : ReadRecord(); }

// FinishWriting stands in a condition but does the work of ending the file, so it runs for every
// writer, also with DoNotOutput on. The branches after it only decide which file is deleted, if
// any.
void SbSeismicFile::FinalizeJob()
{
    if (!m_incoming) {
        // The published dataset is cleared before the shared source is let go, since a pointer
        // still handed out after the reset could dangle.
        SetOutputDataset(nullptr);
        Shared<Run>().Source.reset();
    } else if (FinishWriting() == OutputEnd::WriteFailed) {
        DeleteFailedOutput();
    } else if (DoNotOutput && !AppendOutput && !IsCopy() && JobEndsWell()) {
        // The earlier file goes only when the flow's own step, not a copy, ends a job that went
        // well, so a failed job leaves it in place.
        DeleteEarlierOutput();
    }
}

QString SbSeismicFile::GetFileName() const { return AbsolutePath(ProjectFolder::Seismic, FileName); }

QString SbSeismicFile::GetAbsoluteFormatName() const
{
    return AbsolutePath(ProjectFolder::SegyFormat, FormatName);
}

QStringList SbSeismicFile::DatasetFiles() const
{
    const bool touchesNothing = m_role == DatasetRole::Write && DoNotOutput;
    return touchesNothing ? QStringList() : SbProcessingStep::DatasetFiles();
}

// Without output, the file of an earlier run is deleted at the end, unless the records were to be appended.
QStringList SbSeismicFile::OutputsToClaim(DatasetRole role) const
{
    // The role comes from the argument, not from m_role. The base class's list is called on
    // purpose: this class's DatasetFiles is empty for a writer with DoNotOutput, yet without
    // AppendOutput that job deletes the earlier file and so must claim it.
    const bool touchesNothing = DoNotOutput && AppendOutput;
    return role == DatasetRole::Write && !touchesNothing ? SbProcessingStep::DatasetFiles() : QStringList();
}

QString SbSeismicFile::GetBrowseFolder() const
{
    if (FolderName.isEmpty())
        return Project() ? Project()->MakeSeismicPathAbsolute(FileName) : FileName;
    const QFileInfo folder(FolderName);
    if (folder.isDir())
        return FolderName;
    // Reached when the folder named does not exist as given. A relative name falls back to the
    // project's Seismic folder; an absolute one, or a step without a project, gives an empty
    // string.
    return folder.isRelative() && Project() ? Project()->GetSeismicDirectory() : QString();
}

// The leading colons reach the free function; without them this method's own name would hide it
// and the call would not compile.
QString SbSeismicFile::WithSeismicFolder(QString path) const { return ::WithSeismicFolder(*this, path); }

bool SbSeismicFile::SegyFileExists() const
{
    const QFileInfo file(GetFileName());
    // A file of exactly 3600 bytes passes here and still counts as holding no trace in
    // HoldsNoTrace. KeepsEarlierRecords relies on that difference for real-time datasets.
    return file.isFile() && file.size() >= FileHeadersSize;
}

bool SbSeismicFile::HoldsNoTrace() const
{
    // A file that does not exist has size 0 and so also gives true; ask SegyFileExists as well
    // where that matters.
    return QFileInfo(GetFileName()).size() < FileHeadersSize + StandardTraceHeaderSize;
}

QString SbSeismicFile::MissingFileMessage(const QString& lead) const
{
    // A folder, a device or a pipe stands at the name: it is there, and is no file to read.
    if (const QString kind = NotARegularFile(GetFileName()); !kind.isEmpty())
        return QString("%1 seismic file %2").arg(lead, kind);
    const QFileInfo file(GetFileName());
    // Both markers are filled in one call, so that a "%1" or "%2" within the path is not itself
    // replaced.
    const QString message = QString("%1 seismic file %2 is missing").arg(lead, Printable(GetFileName()));
    if (!file.exists())
        return message;
    // The size is not tested here, so the message suits only a file that SegyFileExists has turned
    // down.
    return message + " \n" + MissingHeadersReason(file.size(), file.isDir(), FileHeadersSize);
}

bool SbSeismicFile::FolderOfFileExists() const
{
    const QString path = GetFileName();
    // An empty path would stand for the current directory, which exists, so it is ruled out first.
    return !path.isEmpty() && QFileInfo(path).dir().exists();
}

QString SbSeismicFile::FormatPath() const
{
    if (FormatName.isEmpty())
        return AbsolutePath(ProjectFolder::SegyFormat, SegyFormatXml::StandardFileName);
    // A name that is a file as it stands wins, a relative one being tried from the working
    // directory, before the SegyFormats folder is considered.
    return QFileInfo(FormatName).isFile() ? FormatName : GetAbsoluteFormatName();
}

FileResult SbSeismicFile::LoadFormat()
{
    const QString path = FormatPath();
    SegyFormatXml reader(path);
    if (reader.Read()) {
        Format = reader.Format();
        return {};
    }
    Format.SetDefaults(true);
    Format.SetValid(false);
    return FileResult::Failure(
        QString("cannot read SEGY format file %1: %2").arg(Printable(path), reader.ErrorText()));
}

void SbSeismicFile::LoadFormatOrStandard()
{
    FormatName = FormatPath();
    // A failed load needs no more than a warning, because LoadFormat has by then put the standard
    // layout into Format.
    if (const FileResult loaded = LoadFormat(); !loaded)
        Console()->Warning(loaded.Reason + "\nThe standard SEGY layout is used.");
}

bool SbSeismicFile::CheckFiles() const
{
    // Each link brings its own condition. A writer needs only the folder, since its file may not
    // exist yet; a reader needs something at the file's path, whatever its length. A step with
    // neither link passes.
    return (!HasPrimaryInput() || FolderOfFileExists()) &&
           (!HasPrimaryOutput() || QFileInfo::exists(GetFileName()));
}

bool SbSeismicFile::CanConnect(const KajStep& other) const
{
    const bool servesOther = std::ranges::count(other.GetAuxiliaryBranchSteps(), this) > 0;
    const bool isForeignDataset = other.GetStateFlag() && (other.GetTypeCode() < FirstDatasetCode ||
                                                           other.GetTypeCode() > LastDatasetCode);
    // A step is refused if this one already serves it on an auxiliary branch, if it has its state
    // flag set and a code outside the dataset range, or if this step already has its primary
    // input.
    return !servesOther && !isForeignDataset && !HasPrimaryInput();
}

bool SbSeismicFile::CheckConnections(QString& message) const
{
    // A derived step that has only one role says which link it needs.
    if (GetInfo().Links != RequiredLinks::None)
        return SbProcessingStep::CheckConnections(message);
    // Exactly one link is right: an output alone makes a reader, an input alone a writer. Both or
    // neither fall through to the messages below.
    if (HasPrimaryInput() != HasPrimaryOutput())
        return true;

    message =
        HasPrimaryInput()
            ? "%1 receives the output of a processing sequence and provides input to a processing sequence.\n "
              "StepBoard 3.x does not yet support multiple sequences.\n Correct and re-submit."
            : "%1 is not properly connected.\nCorrect or remove %1 and re-submit.";
    // One call replaces every "%1", so the file name also appears in both places of the second
    // message.
    message = message.arg(QFileInfo(GetFileName()).fileName());
    return false;
}
