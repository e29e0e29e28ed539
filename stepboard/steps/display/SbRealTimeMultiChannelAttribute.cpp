/*
 * Defines the CMP, receiver and source attribute maps, which share one base and differ in their
 * data. The base constructor sets what they have in common, then each derived one sets its kind,
 * axes and location keys. All three store the same rows and check their files in the same way.
 */
#include "steps/display/SbRealTimeMultiChannelAttribute.h"

#include "project/KajProject.h"
#include "steps/display/StoredSettings.h"

#include <QDir>
#include <QFileInfo>

const StepInfo SbRealTimeCmpAttribute::Info{
    .Code = 414,
    .Title = "Real Time CMP Attribute Map",
    .Help = "DisplaySteps.html#RealTimeCMPAttributeMap",
    .Summary = "Maps a statistic of one header value over the traces of every CMP, as the traces pass.",
};

const StepInfo SbRealTimeReceiverAttribute::Info{
    .Code = 415,
    .Title = "Real Time Receiver Attribute Map",
    .Help = "DisplaySteps.html#RealTimeReceiverAttributeMap",
    .Summary = "Maps a statistic of one header value over the traces of every receiver, as the traces pass.",
};

const StepInfo SbRealTimeSourceAttribute::Info{
    .Code = 416,
    .Title = "Real Time Source Attribute Map",
    .Help = "DisplaySteps.html#RealTimeSourceAttributeMap",
    .Summary = "Maps a statistic of one header value over the traces of every source, as the traces pass.",
};

SbRealTimeMultiChannelAttribute::SbRealTimeMultiChannelAttribute(const StepInfo& info)
    : SbRealTimeAttribute(info)
{
    IsMultiChannel = 1;
    DisplayCategory = 2;
    AttributeHeader = 40;
    // 1 is the Geographic radio of the dialog, in keeping with the easting and northing headers
    // that the derived constructors choose as axes.
    ItsReferenceSystem = 1;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    MapScale = 10;
}

SbRealTimeCmpAttribute::SbRealTimeCmpAttribute() : SbRealTimeMultiChannelAttribute(Info)
{
    DisplayKind = 9;
    HorizontalAxisKey = 23, VerticalAxisKey = 24;
    // The five keys repeat LocationKeys(), which the dialog writes back after storing; a change to
    // one set must be made in the other, or editing the step would alter its keys.
    LineKey = 4, LocationKey = 5, EastingKey = 23, NorthingKey = 24, ElevationKey = 25;
}

SbRealTimeReceiverAttribute::SbRealTimeReceiverAttribute() : SbRealTimeMultiChannelAttribute(Info)
{
    // The dialog tests for kinds 7 and 8 to read an axis range from chosen SPS files; the CMP map,
    // kind 9, skips that.
    DisplayKind = 8;
    HorizontalAxisKey = 29, VerticalAxisKey = 30;
    LineKey = 8, LocationKey = 9, EastingKey = 29, NorthingKey = 30, ElevationKey = 31;
    SpsFileFilter = "SPS receiver files (*.*)";
    InitializeFromSpsText = "Initialize receiver locations from SPS file(s)";
}

SbRealTimeSourceAttribute::SbRealTimeSourceAttribute() : SbRealTimeMultiChannelAttribute(Info)
{
    DisplayKind = 7;
    HorizontalAxisKey = 26, VerticalAxisKey = 27;
    LineKey = 6, LocationKey = 7, EastingKey = 26, NorthingKey = 27, ElevationKey = 28;
    SpsFileFilter = "SPS source files (*.*)";
    InitializeFromSpsText = "Initialize source locations from SPS file(s)";
}

std::span<const char* const> SbRealTimeMultiChannelAttribute::StoredSettings() const
{
    using namespace StoredSettings;
    static constexpr auto Stored = Join(std::array<const char*, 1>{"AttributeHeader"}, Tab, StationMap);
    return Stored;
}

bool SbRealTimeMultiChannelAttribute::CheckFiles() const
{
    // Without a project the folder is empty, and relative names then resolve against the working
    // directory. Absolute names are unaffected by the folder.
    const QString survey = Project() ? Project()->GetDirectory(ProjectFolder::Survey) : QString();
    for (const QString& name : SpsFileNames) {
        // One name that is not an existing regular file fails the whole check; an empty list
        // passes.
        if (!QFileInfo(QDir(survey).absoluteFilePath(name)).isFile())
            return false;
    }
    const QString map = GetMapFileName();
    // No map name is acceptable. Otherwise only the folder must exist, since the map file itself
    // may still have to be written.
    return map.isEmpty() || QFileInfo(map).absoluteDir().exists();
}
