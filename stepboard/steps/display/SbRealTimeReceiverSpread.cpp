#include "steps/display/SbRealTimeReceiverSpread.h"

#include "engine/ParameterTable.h"

const StepInfo SbRealTimeReceiverSpread::Info{
    .Code = 417,
    .Title = "Real Time Receiver Spread",
    .Help = "DisplaySteps.html#RealTimeReceiverSpread",
    .Summary = "Maps the receivers while the job runs, each judged by a monitored header against an acceptance "
               "criterion, over the receivers of SPS files and a background image.",
};

SbRealTimeReceiverSpread::SbRealTimeReceiverSpread() : SbRealTimeAttribute(Info)
{
    SpsFileFilter = "SPS receiver files (*.*)";
    InitializeFromSpsText = "Initialize receiver locations from SPS file(s)";
    DisplayCategory = 2;
    DisplayKind = 15;
    AttributeHeader = 13;
    ItsAcceptanceType = 4;
    ItsAcceptanceValue = 1;
    HorizontalAxisKey = EastingKey = 29;
    VerticalAxisKey = NorthingKey = 30;
    LineKey = 8;
    LocationKey = 9;
    ElevationKey = 31;
    ItsReferenceSystem = 1;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    MapScale = 10;
    HorizontalMinimum = VerticalMinimum = UnsetMinimum;
    HorizontalMaximum = VerticalMaximum = UnsetMaximum;
}

void SbRealTimeReceiverSpread::Describe(ParameterTable& table)
{
    table.Add("AttributeHeader", AttributeHeader, "header that carries the receiver's status");
    table.Add("AddDisplayTab", AddDisplayTab, "show the map on a tab of its own");
    table.Add("UniqueTabName", UniqueTabName, "name of that tab");
    table.Add("ItsAcceptanceType", ItsAcceptanceType, "the criterion: 0 >, 1 >=, 2 <, 3 <=, 4 =, 5 !=");
    table.Add("ItsAcceptanceValue", ItsAcceptanceValue, "value that the monitored header is compared with");
    table.Add("HorizontalAxisKey", HorizontalAxisKey, "header along the horizontal axis");
    table.Add("VerticalAxisKey", VerticalAxisKey, "header along the vertical axis");
    table.Add("LineKey", LineKey, "header of the receiver line");
    table.Add("LocationKey", LocationKey, "header of the receiver location");
    table.Add("EastingKey", EastingKey, "header of the receiver easting");
    table.Add("NorthingKey", NorthingKey, "header of the receiver northing");
    table.Add("ElevationKey", ElevationKey, "header of the receiver elevation");
    table.Add("ItsAttributeType", ItsAttributeType, "kept for the window");
    table.Add("ItsReferenceSystem", ItsReferenceSystem, "0 receiver line and location, 1 easting and northing");
    table.Add("ItsScaleType", ItsScaleType, "0 fit the view, 1 fit the dimensions, 2 fit vertically, 3 fit horizontally");
    table.Add("IsExpanding", IsExpanding, "the map may grow along the axis that is not fitted");
    table.Add("VerticalPixels", VerticalPixels, "height in pixels, to fit the dimensions");
    table.Add("HorizontalPixels", HorizontalPixels, "width in pixels, to fit the dimensions");
    table.Add("MapScale", MapScale, "scale of the axis that is not fitted");
    table.Add("Title", Title, "title of the map");
    table.Add("AttributeLabel", AttributeLabel, "label of the attribute");
    table.Add("ColorScaleName", ColorScaleName, "colour scale file");
    table.Add("UseSPS", UseSPS, "place the receivers of the SPS files");
    DescribeSpsFiles(table);
    table.Add("HorizontalMinimum", HorizontalMinimum, "lower end of the horizontal range; 1e9 unset");
    table.Add("HorizontalMaximum", HorizontalMaximum, "upper end of the horizontal range; -1e9 unset");
    table.Add("VerticalMinimum", VerticalMinimum, "lower end of the vertical range; 1e9 unset");
    table.Add("VerticalMaximum", VerticalMaximum, "upper end of the vertical range; -1e9 unset");
    table.Add("MapFileName", MapFileName, "map file, as given");
    table.Add("LoadBackgroundImage", LoadBackgroundImage, "show a background image");
    table.Add("UseBackgroundImage", UseBackgroundImage, "the image is loaded and placed");
    table.Add("ImageFileName", ImageFileName, "background image");
    DescribeImageRectangles(table);
}
