// All that sets one column analyzer apart from the others: its texts, its fields and its format files.
#pragma once

#include "tools/columns/ColumnSample.h"
#include "voklib/cards/SurveyColumnLayout.h"
#include "widgets/form/FormDialog.h"

#include <functional>
#include <optional>
#include <vector>

/// How the sample's values of a field are read, and how their range is shown.
struct FieldPreview
{
    ColumnSample::Parsing Parse;
    std::optional<int> Decimals; ///< Without them, six significant digits.
    /// Six significant digits after a change of the field's own columns, whatever `Decimals` says.
    bool FinerAfterChange = false;
};

namespace Preview {
inline constexpr std::optional<FieldPreview> None;
inline constexpr FieldPreview Integer{ColumnSample::Parsing::Integer, 0};
inline constexpr FieldPreview Truncated{ColumnSample::Parsing::TruncatedReal, 0};
inline constexpr FieldPreview General{ColumnSample::Parsing::Real, std::nullopt};
inline constexpr FieldPreview OneDecimal{ColumnSample::Parsing::Real, 1};
inline constexpr FieldPreview OneDecimalAtFirst{ColumnSample::Parsing::Real, 1, true};
inline constexpr FieldPreview TwoDecimals{ColumnSample::Parsing::Real, 2};
} // namespace Preview

/// What the start and the end box of a field accept.
struct ColumnLimits
{
    int Lowest;
    int Highest;
};

inline constexpr ColumnLimits UpTo99{0, 99};
inline constexpr ColumnLimits UpTo128{1, 128};

struct AnalyzerField
{
    QString Label;
    QString FormatName; ///< Its name in the layout.
    QString Stem;       ///< Begins the object names of its boxes.
    QString LoadBox;    ///< Empty in an analyzer without load flags.
    std::optional<FieldPreview> Values;
    ColumnLimits Limits;
    QString RangeStem = Stem; ///< Begins those of its minimum and maximum box.

    QString StartBox() const { return Stem + "_StartCol"; }
    QString EndBox() const { return Stem + "_EndCol"; }
    QString MinimumBox() const { return RangeStem + "_Min"; }
    QString MaximumBox() const { return RangeStem + "_Max"; }
};

/// The controls that tell the records from the other lines: by their letter, or by a first line.
struct RecordIdentification
{
    QString Title;
    QString Prefix; ///< Begins the object names of its controls.
    QString RecordName;
    QString Letter;

    QString StartBox() const { return Prefix + "ID_StartCol"; }
    QString EndBox() const { return Prefix + "ID_EndCol"; }
    QString LetterBox() const { return Prefix + "LoadId"; }
    QString FirstLineBox() const { return Prefix + "FirstLine"; }
};

struct AnalyzerDescription
{
    DialogInfo Window;
    QString SaveText = "Save format";
    QString WarningTitle = "SPS Record";
    QString Ruler = QString("123456789|").repeated(9) + "1234567890";
    /// Whether the boxes move each other and the markers although the file is missing.
    bool LiveWithoutFile = false;

    /// Without it, every line but the first counts, and text that is no number is passed over. With it, such
    /// text counts as 0.
    std::optional<RecordIdentification> Identification;
    QStringList Headings = {"Start", "End", "Load", "Min", "Max"};
    std::vector<AnalyzerField> Left;
    std::vector<AnalyzerField> Right;

    SurveyColumnLayout Defaults;
    /// These take the name of the file that is described. What cannot be read leaves the layout as it is.
    std::function<void(const QString& file, SurveyColumnLayout&)> ReadFormat;
    std::function<FileResult(const QString& file, const SurveyColumnLayout&)> WriteFormat;
    /// The name under which the user's default format is written; empty for a kind without one.
    QString DefaultFormatName;
};
