/*
 * Builds the parameter dialog of the coordinate conversion step from form pieces tied to the
 * step's fields. One builder makes both halves, once for InputSide and once for OutputSide, and
 * the prefix "Input" or "Output" keeps their control names apart. A table of datum fields drives
 * the number boxes and also the text put into them when the user picks another ellipsoid, so both
 * use the same names. EditParameters creates the dialog for its own step and runs it.
 */
#include "steps/geometry/SbCoordinateConversion.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
namespace {

// One datum value of a side. Name is the control's name without the side's prefix, and the member
// pointer in Value lets the same row read a side's own values or those worked out from the
// ellipsoid table.
struct DatumField
{
    const char* Name;
    const char* Label;
    double SbCoordinateConversion::DatumValues::*Value;
    bool Fixed; ///< Fixed notation with 9 decimals; else 6 significant digits.
};

using Values = SbCoordinateConversion::DatumValues;
constexpr DatumField DatumFields[] = {
    {"Equitorial_Radius", "Equitorial radius (m)", &Values::EquatorialRadius, true},
    {"Polar_Radius", "Polar radius (m)", &Values::PolarRadius, true},
    {"Mean_Radius", "Mean radius (m)", &Values::MeanRadius, true},
    {"Flattening_Coefficient", "Flattening", &Values::Flattening, true},
    {"Inverse_Flattening", "Flattening Reciprocal", &Values::InverseFlattening, true},
    {"Scale_Factor", "Scale factor", &Values::ScaleFactor, false},
    {"Eccentricity_Coefficient", "Eccentricity", &Values::Eccentricity, false},
};

QString Text(const DatumField& field, const Values& values)
{
    // With Fixed set, a radius of 6378137 becomes 6378137.000000000; without it, a scale factor of
    // 0.9996 stays 0.9996.
    const double value = values.*field.Value;
    return field.Fixed ? QString::number(value, 'f', 9) : QString::number(value, 'g', 6);
}

// Only a datum that the user picks brings its row; values entered under an override stay otherwise.
void ShowDatum(const QString& prefix, Controls& controls)
{
    const int index = controls.Value<int>(prefix + "ReferenceDatum");
    // operator[] of std::span does no range check of its own, so an index outside the table, such
    // as -1 for no choice, has to stop here; the boxes then keep their text.
    if (index < 0 || index >= std::ssize(SbCoordinateConversion::Ellipsoids()))
        return;
    const Values values = Values::Of(SbCoordinateConversion::Ellipsoids()[index]);
    for (const DatumField& field : DatumFields)
        controls.SetText(prefix + field.Name, Text(field, values));
}

Form SideForm(const QString& prefix, SbCoordinateConversion::Side& side)
{
    const QString lower = prefix.toLower();
    QStringList names;
    // The names go in the table's order, so the position of a combo item is also the index into
    // Ellipsoids() that ShowDatum uses.
    for (const SbCoordinateConversion::Ellipsoid& ellipsoid : SbCoordinateConversion::Ellipsoids())
        names << ellipsoid.Name;
    const QString system = prefix + "CoordinateDefinition";
    const QString datumOverride = "Override" + prefix + "Datum";
    const QString meridianOverride = "Override" + prefix + "CentralMeridian";

    std::vector<Form> values;
    for (const DatumField& field : DatumFields) {
        const Number number = Number(prefix + field.Name, field.Label, side.Datum.*field.Value);
        values.push_back(number.LabelNamed(prefix + field.Name + "_txt").EnabledBy(datumOverride));
    }
    // Item positions are the stored values: the four systems follow CoordinateSystem from 0 to 3,
    // so Is(system, 0) tests for Geographic, and West and Northern are 0 in the orientation
    // fields. The datum's OnChange copies the prefix because the reference may belong to a
    // temporary that is gone when the user picks.
    return Column{
        Combo(system, "", side.System,
              {"Geographic (Lat-Long)", "Transvere Mercator", "UPS - Universal Polar Stereographic",
               "UTM -Universal Transverse Mercator"}),
        Combo(prefix + "GeographicFormat", prefix == "Input" ? "Geographic units" : "Geographic Units",
              Initially(0), {"Decimal", "DD MM SS"})
            .LabelNamed(prefix + "GeographicFormat_txt")
            .EnabledBy(Is(system, 0)),
        Combo(prefix + "ReferenceDatum", "Geographic datum", side.DatumIndex, Items(names))
            .LabelNamed(prefix + "ReferenceDatum_txt")
            .DisabledBy(Is(system, 0))
            .OnChange([prefix](Controls& controls) { ShowDatum(prefix, controls); }),
        Combo(prefix + "LongOrientation", "Orientation - longitude", side.LongOrientation, {"West ", "East"})
            .LabelNamed(prefix + "LongOrientation_txt"),
        Combo(prefix + "LatOrientation", "Hemisphere - latitude", side.LatOrientation,
              {"Northern", "Southern"})
            .LabelNamed(prefix + "LatOrientation_txt"),
        Form(values),
        Check(datumOverride, QString("Override %1 geographic datum values").arg(lower), side.OverrideDatum),
        Check(meridianOverride, QString("Override %1 central meridian").arg(lower),
              side.OverrideCentralMeridian),
        Number(prefix + "CentralMeridian", QString("%1 central meridian").arg(prefix), side.CentralMeridian)
            .LabelNamed(prefix + "CentralMeridian_txt")
            .EnabledBy(meridianOverride),
    };
}

} // namespace

Form SbCoordinateConversionUi(SbCoordinateConversion& step)
{
    return Column{
        Row{Group{"Input file coordinate system", SideForm("Input", step.InputSide)}.Named("inputFileGroup"),
            Group{"Ouput file coordinate system", SideForm("Output", step.OutputSide)}.Named(
                "OuputFileGroup")},
        Check("ConvertSources", "Convert source coordinates", step.ConvertSources),
        Check("ConvertReceivers", "Convert receiver coordinates", step.ConvertReceivers),
        Check("ConvertCMPs", "Convert CMP coordinates", step.ConvertCMPs),
    };
}

} // namespace Ui

class SbCoordinateConversionDlg : public StepDialog
{
public:
    explicit SbCoordinateConversionDlg(SbCoordinateConversion& step)
        : StepDialog(step, Ui::SbCoordinateConversionUi(step))
    {}
};

void SbCoordinateConversion::EditParameters() { SbCoordinateConversionDlg(*this).exec(); }
