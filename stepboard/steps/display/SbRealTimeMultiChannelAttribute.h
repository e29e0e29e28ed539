// The CMP, receiver and source attribute maps: each map location gathers one header value from the
// traces that fall on it and shows their RMS, mean, median or largest magnitude. Locations may be set
// up from SPS files, and a georeferenced image may lie under the map.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeMultiChannelAttribute : public SbRealTimeAttribute
{
public:
    /// The row that a missing SPS file shows in the dialog; the step keeps the file's name.
    static constexpr const char* MissingFileText = "File not found! Remove and reassign";

    bool IsImageLoaded = false;
    bool IsImageConfigured = false;

    void EditParameters() override;
    bool CheckFiles() const override;

    /// The keys of line, location, easting, northing and elevation that the map's locations have.
    virtual std::array<int, 5> LocationKeys() const = 0;
    /// The help page of the step's dialog.
    virtual QString HelpAnchor() const = 0;

protected:
    explicit SbRealTimeMultiChannelAttribute(const StepInfo& info);

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
    bool ImageOnlyWhenUsed() const override { return true; }
    bool HasRelativeColorScale() const override { return true; }
};

class SbRealTimeCmpAttribute : public SbRealTimeMultiChannelAttribute
{
public:
    static const StepInfo Info;
    SbRealTimeCmpAttribute();
    std::array<int, 5> LocationKeys() const override { return {4, 5, 23, 24, 25}; }
    QString HelpAnchor() const override { return "RealTimeCMPAttributeMap"; }
};

class SbRealTimeReceiverAttribute : public SbRealTimeMultiChannelAttribute
{
public:
    static const StepInfo Info;
    SbRealTimeReceiverAttribute();
    std::array<int, 5> LocationKeys() const override { return {8, 9, 29, 30, 31}; }
    QString HelpAnchor() const override { return "RealTimeReceiverAttributeMap"; }
};

class SbRealTimeSourceAttribute : public SbRealTimeMultiChannelAttribute
{
public:
    static const StepInfo Info;
    SbRealTimeSourceAttribute();
    std::array<int, 5> LocationKeys() const override { return {6, 7, 26, 27, 28}; }
    QString HelpAnchor() const override { return "RealTimeSourceAttributeMap"; }
};
