// The base of every card: one auxiliary file, held as rows that sort keys group into functions.
//
//     EarlyMuteCard mute(console, path);
//     if (!mute.Load())
//         return false;
//
// A file has comment lines, of which the last names the kind; sort-key lines; a count line; and for each
// function a function line and its value lines. A kind describes its own in a CardKind, and overrides
// the protected steps only where its file departs from that. Every failure is reported to the console.
// Any number of threads may use the const operations of a card that nobody is changing.
#pragma once

#include "base/VokConsole.h"
#include "voklib/cards/CardColumnLayout.h"
#include "voklib/cards/CardFunctionEntry.h"
#include "voklib/cards/CardKind.h"
#include "voklib/cards/FixedColumns.h"
#include "voklib/cards/FunctionWeights.h"
#include "voklib/cards/NearestFunctions.h"
#include "voklib/cards/SeismicPick.h"
#include "voklib/cards/ValueRange.h"
#include "voklib/seismic/VokData.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class AuxiliaryModel;
class SeismicRecord;

enum class CardAccess {
    Read, ///< For an input: a missing file is an error.
    Edit, ///< For an editor or an output: a missing file is an empty card, created by saving.
};

enum class NeighbourMode { Previous = 1, Next = 2, Interpolated = 3 };

/// The values whose range a card can give. The survey cards know those of their own records.
enum class RangeField {
    Line,
    Location,
    Easting,
    Northing,
    Elevation,
    SourceLine,
    SourceLocation,
    RecordNumber,
    FromChannel,
    ToChannel,
    ChannelIncrement,
    ReceiverLine,
    FromReceiver,
    ToReceiver,
    PointIndex,
    StaticTime,
    PointDepth,
    SeismicDatum,
    UpholeTime,
    WaterDepth,
    DayOfYear,
    TimeOfDay,
};

class KajCardData : public VokData
{
public:
    /// What a function line says.
    struct Summary
    {
        int Line = 0;
        int Location = 0;
        QPointF Position;
        int RowCount = 0;
    };

    // Where the editor stands. It sets these, and the editing operations below use them.
    int CurrentFunction = 0;
    int CurrentRow = 0;
    int CurrentColumn = 0;
    int EditKey1 = 0;
    double EditKey2 = 0;

    ~KajCardData() override;
    Q_DISABLE_COPY_MOVE(KajCardData)

    // The file.

    /// Opens the file read-only and replaces the rows. After a failure the card is empty.
    bool Load(CardAccess access = CardAccess::Read);
    bool Loaded() const { return m_state == State::Loaded; }
    /// Whether the file is there and not empty.
    bool HasData() const;
    const QString& FileName() const { return m_fileName; }
    const QString& SaveName() const { return m_saveName; }
    /// For a card that is read from several files, or that stays with the file it was saved as.
    void SetFileName(const QString& fileName) { m_fileName = m_saveName = fileName; }

    /// Replaces the file SaveName, or leaves it whole. A card that failed to load does not write over
    /// its own file.
    bool Write();
    /// Writes the card's own file, after copying it to its name followed by ".bak".
    bool SaveWithBackup();
    /// Whether SaveWithBackup can write every field of the rows as they stand, reporting why not as it
    /// would; touches no file. For a job that checks its products before it puts any output in place.
    bool CanSaveWithBackup();
    /// FileName stays as it is.
    bool SaveAs(const QString& fileName);

    const CardKind& Kind() const { return m_kind; }
    AuxiliaryType CardType() const { return m_kind.Type; }
    virtual QString HeaderText() const { return m_kind.HeaderText; }
    const CardColumnLayout& Layout() const { return m_layout; }

    // Rows and functions. References and spans last until the card is changed.

    const DataSortKeys& SortKeys() const { return m_sortKeys; }
    const std::vector<SeismicPick>& GetPicks() const { return m_rows; }
    const std::vector<CardFunctionEntry>& GetFunctionIndex() const { return m_index; }
    int FunctionCount() const { return static_cast<int>(m_index.size()); }
    /// No rows for a function that does not exist.
    std::span<const SeismicPick> FunctionRows(int function) const;
    std::span<const SeismicPick> CurrentRows() const;
    std::optional<Summary> FunctionSummary(int function) const;
    std::optional<int> FindFunction(double key1, double key2) const;

    /// Copies of the rows that belong to a record. Unless a kind knows better, those of the function with
    /// the keys that the record's first trace has in its dataset's order.
    virtual std::vector<SeismicPick> PicksAtTrace(const SeismicRecord& record) const;
    virtual std::vector<SeismicPick> NeighbourPicksAtTrace(const SeismicRecord& record,
                                                           NeighbourMode mode) const;

    // Editing. Each of these leaves the function index up to date.

    /// The rows keep their key values.
    void SetSortKeys(const DataSortKeys& sortKeys);
    /// For the kinds whose functions follow the order of the data: gives every row new key values.
    virtual void ChangeSortKeys(const DataSortKeys&) {}
    virtual void ClearRows();
    /// Replaces the row that is the same pick, or inserts a new one. An empty card whose file names its
    /// sort keys takes those of the pick.
    virtual bool AddPick(SeismicPick pick);
    /// For filling a card in a job, in n log n: sorts the picks in among the rows, and of two that are the
    /// same pick keeps the later. Nothing is written. Not for outlines, whose corners have an order.
    virtual void AddPicks(std::vector<SeismicPick> picks);
    /// False when the card has no such pick.
    virtual bool DeletePick(const SeismicPick& pick);
    virtual bool ReplacePick(const SeismicPick& oldPick, SeismicPick newPick);
    /// Inserts blank rows at CurrentRow of the function with the keys EditKey1 and EditKey2, which may be
    /// a new one, and makes it current.
    virtual void AddFunction(int rowCount = 1);
    /// For the kinds that are lists of records: inserts a blank one.
    virtual void InsertRecord(int /*row*/) {}
    void DeleteCurrentRow();
    void DeleteCurrentFunction();
    /// Gives the current function the keys EditKey1 and EditKey2. It moves to its new place and stays
    /// current.
    void SetFunctionKeys();
    /// Fills CurrentColumn; see KajTableModel::FillColumn.
    virtual void FillColumn(double start, double step, int repeat);
    virtual void BuildFunctionIndex();

    // The table and the plot. Ranges are taken from the rows as they are now.

    /// The card's one table model, which is made when first asked for.
    AuxiliaryModel* Model();
    AuxiliaryModel* ShowCurrentFunction();
    virtual QStringList GetColumnNames() const { return DefaultColumnNames(); }
    bool CopiesPrimaryKey() const { return m_kind.CopiesPrimaryKey; }
    bool CopiesSecondaryKey() const { return m_kind.CopiesSecondaryKey; }
    QString PrimaryAxisLabel() const { return m_kind.PrimaryLabel; }
    QString SecondaryAxisLabel() const { return "Location"; }

    int XColumn() const { return m_kind.XAxis.Column; }
    int YColumn() const { return m_kind.YAxis.Column; }
    const std::vector<int>& GetExtraColumns() const { return m_kind.ExtraColumns; }
    int DisplayedColumnCount() const { return 2 + static_cast<int>(m_kind.ExtraColumns.size()); }
    QString XAxisLabel() const { return m_kind.XAxis.Label; }
    virtual QString YAxisLabel() const { return m_kind.YAxis.Label; }
    virtual ValueRange XAxisLimits() const { return LimitsOf(m_kind.XAxis); }
    virtual ValueRange YAxisLimits() const { return LimitsOf(m_kind.YAxis); }
    double XAxisMinimum() const { return XAxisLimits().Minimum; }
    double XAxisMaximum() const { return XAxisLimits().Maximum; }
    double YAxisMinimum() const { return YAxisLimits().Minimum; }
    double YAxisMaximum() const { return YAxisLimits().Maximum; }
    virtual float PickX(const SeismicPick& row) const { return static_cast<float>(row.TraceNumber); }
    float PickY(const SeismicPick& row) const;

    ValueRange ColumnRange(int column) const;
    /// Line and location are keys 1 and 2. 0 to 0 for a field that the kind does not have.
    virtual ValueRange FieldRange(RangeField field) const;
    int MinimumLine() const;
    int MaximumLine() const;
    int MinimumLocation() const;
    int MaximumLocation() const;
    double MinimumEasting() const { return FieldRange(RangeField::Easting).Minimum; }
    double MaximumEasting() const { return FieldRange(RangeField::Easting).Maximum; }
    double MinimumNorthing() const { return FieldRange(RangeField::Northing).Minimum; }
    double MaximumNorthing() const { return FieldRange(RangeField::Northing).Maximum; }

protected:
    /// Touches no file. A survey card, which has a layout of another shape, gives none.
    KajCardData(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout = {});

    VokConsole* Console() const { return m_console; }

    // The steps of reading, from the outermost in. The card is empty when they begin.

    std::optional<QByteArray> ReadFile(CardAccess access) const;
    /// Also called for an empty or missing file. Load then builds the index.
    virtual bool ReadContents(ColumnReader& reader);
    /// Leaves the reader on the last comment line.
    virtual bool ReadHeader(ColumnReader& reader);
    bool ReadSortKeys(ColumnReader& reader);
    /// Everything after the sort-key lines.
    virtual bool ReadFunctions(ColumnReader& reader);
    /// These three take the reader's current line. ReadFunctionLine fills in what the rows of the function
    /// share, and gives their number; ReadValueLine completes such a row and appends it.
    virtual int ReadFunctionCount(ColumnReader& reader) { return reader.Integer(m_layout[CardField::Count]); }
    virtual int ReadFunctionLine(ColumnReader& reader, SeismicPick& function);
    virtual void ReadValueLine(ColumnReader& reader, SeismicPick row);
    enum class CountedLines { Whole, Short, Refused };
    /// The value lines of one function. A file that has fewer is the caller's to report; a line that refuses
    /// the file has been reported.
    CountedLines ReadCountedLines(ColumnReader& reader, int count, const SeismicPick& function);
    /// Moves to the next line that is neither blank nor a comment; false at the end of the file.
    static bool NextDataLine(ColumnReader& reader);
    /// Reads the fields of the reader's lines by the card's rules and its layout's columns.
    void ReadAsCard(ColumnReader& reader, ColumnReader::RunOn runOn) const;
    /// Reports that the file ends too early, and says whether it loads all the same.
    /// A count of a file, and the line that gives it.
    struct ShortCount
    {
        int Line = 0;
        int Count = 0;
    };
    bool ReportShortFile() const;
    /// Names the count that the file falls short of.
    bool ReportShortFile(const ShortCount& count) const;
    // Each reports the current value line, with the file and the line, where it refuses the file.
    bool RefuseLine(const ColumnReader& reader, const QString& problem) const;
    /// Where a flow gives the layout: the columns of `role` and the rows that place them; else empty.
    QString ColumnsInFlow(CardField role) const;
    /// Says that a count that a flow's layout reads from blank columns is read as 0.
    void WarnOfBlankCount(const ColumnReader& reader, CardField role, const char* what) const;
    /// What ReadFunctionLine gives for a line that refuses the file.
    static constexpr int RefusedCount = std::numeric_limits<int>::min();
    /// How the card is being, or was last, loaded: an editor reads what it can of a file in other columns,
    /// so that the user can describe them.
    CardAccess LoadedFor() const { return m_access; }
    /// Every value with a name is given.
    bool HasEveryValue(const ColumnReader& reader) const;
    /// Every value that must be positive is, in the row that the line gave.
    /// Refuses the last of `rows` (those of one function read so far) where a value of it lies outside its
    /// field's bounds, or repeats a value that its field keeps distinct.
    bool HasValuesInBounds(const ColumnReader& reader, std::span<const SeismicPick> rows) const;

    // The steps of writing. The callers end the function and value lines.

    virtual void WriteContents(ColumnWriter& writer) const;
    /// The header line and the sort-key lines.
    void WriteHeader(ColumnWriter& writer) const;
    virtual void WriteFunctionLine(ColumnWriter& writer, std::span<const SeismicPick> rows) const;
    virtual void WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const;

    // For lookups.

    /// Along the line for a survey of dimension 2, else by distance on the map.
    FunctionWeights WeightsAt(const SeismicPick& probe, int dimension) const;
    /// Of a probe, and of a function by its first row.
    virtual QPointF MapPosition(const SeismicPick& row) const { return row.Position(); }
    /// A binary search; the rows must be sorted on `order`.
    std::span<const SeismicPick> RowsWithKeys(const KeyValues& keys, KeyOrder order) const;
    /// The record's first trace under the keys of its dataset; nothing for a record without traces.
    std::optional<SeismicPick> RowFromRecord(const SeismicRecord& record) const;
    /// The function before or after the probe's keys, not counting one that has these keys.
    std::optional<int> NeighbourFunction(const SeismicPick& probe, NeighbourMode mode) const;

    // For editing.

    /// A new row of the editor, before it gets the keys of its function.
    virtual SeismicPick BlankRow() const { return {m_sortKeys, m_kind.Type}; }
    virtual int PickKeyCount() const { return m_kind.PickKeys; }
    /// The place in m_rows of the row that agrees with `pick` on so many keys.
    std::optional<int> FindPick(const SeismicPick& pick, int keyCount) const;
    /// AddPick without the index and the writing.
    virtual void PlacePick(SeismicPick pick);
    /// Readies a row for joining the card: an empty card takes its sort keys, and it gets the card's type,
    /// its keys from its fields, and its function's position.
    void Adopt(SeismicPick& pick);
    /// Rebuilds the index and, if the kind does so, writes the file.
    bool FinishPickEdit();
    int PlaceOf(const SeismicPick* row) const { return static_cast<int>(row - m_rows.data()); }
    /// Stable.
    void SortRows(KeyOrder order);
    /// One entry for each run of rows that agree on so many keys.
    std::vector<CardFunctionEntry> GroupRows(int keyCount) const;

    CardColumnLayout m_layout;
    /// After a change, call BuildFunctionIndex.
    std::vector<SeismicPick> m_rows;
    /// The count of the function being read, which a refusal of its later lines names.
    ShortCount m_countLine;

private:
    friend class AuxiliaryModel;

    enum class State { Constructed, Loaded, Failed };

    bool Save(bool withBackup);
    /// The file's contents, or false, having reported why they cannot be written to SaveName.
    bool Format(ColumnWriter& writer);
    bool FailToWrite(const QString& reason) const;
    bool NamesThisKind(const QString& header) const;

    /// Nothing when the card has no index.
    std::optional<int> IndexKeyCount() const;
    /// The keys that all rows of a shown function share.
    int SharedKeyCount() const;
    CardFunctionEntry CurrentEntry() const;
    KeyValues KeysFromFields(const SeismicPick& row) const;
    void TakeKeysFromFields(SeismicPick& row) const;
    void AssignFunctionKeys(SeismicPick& row, double key1, double key2) const;
    void MakeCurrent(const KeyValues& keys);
    void InsertBlankRows(int place, int count, const SeismicPick& sibling);
    void EraseRows(int place, int count);
    void RebuildIndexForModel();
    ValueRange LimitsOf(const CardAxis& axis) const;

    VokConsole* m_console;
    QString m_fileName;
    QString m_saveName;
    CardKind m_kind;
    State m_state = State::Constructed;
    CardAccess m_access = CardAccess::Read;
    DataSortKeys m_sortKeys;
    std::vector<CardFunctionEntry> m_index;
    NearestFunctions m_nearest;
    std::unique_ptr<AuxiliaryModel> m_model;
    bool m_modelIsEditing = false;
};
