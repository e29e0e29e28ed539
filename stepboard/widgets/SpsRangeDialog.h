// Shows the smallest and the largest value of each field of some SPS files, and lets the user pick such a
// pair as the range of a plot. The files are read when it is made, so it also serves without being shown.
#pragma once

#include "widgets/form/FormDialog.h"

class VokConsole;

class SpsRangeDialog : public FormDialog
{
    Q_OBJECT

public:
    /// `fileType` is as FileTypeSelector gives it. UKOOA files, and files that do not open, are passed over.
    SpsRangeDialog(VokConsole* console, const QStringList& files, int fileType, QWidget* parent = nullptr);

    /// As the fields show them; 0 for an empty field.
    float EastingMin() const { return Value<float>("Easting_Min"); }
    float EastingMax() const { return Value<float>("Easting_Max"); }
    float NorthingMin() const { return Value<float>("Northing_Min"); }
    float NorthingMax() const { return Value<float>("Northing_Max"); }

Q_SIGNALS:
    void minMaxPair(float minimum, float maximum);
};
