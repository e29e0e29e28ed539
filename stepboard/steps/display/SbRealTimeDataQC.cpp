#include "steps/display/SbRealTimeDataQC.h"

#include "engine/ParameterTable.h"

const StepInfo SbRealTimeDataQC::Info{
    .Code = 423,
    .Title = "Real Time Data Quality Analysis",
    .Help = "DisplaySteps.html#RealTimeDataQualityAnalysis",
    .Summary = "Maps every trace by two headers, coloured by a third, while the job runs, and saves pictures "
               "of the map and its data.",
};

SbRealTimeDataQC::SbRealTimeDataQC() : SbRealTimeAttribute(Info)
{
    DisplayCategory = 2;
    DisplayKind = 11;
    AttributeHeader = 40;
    HorizontalAxisKey = 1;
    VerticalAxisKey = 2;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    VerticalScale = 10;
    HorizontalScale = 10;
    MapScale = 10;
    HorizontalMinimum = VerticalMinimum = UnsetMinimum;
    HorizontalMaximum = VerticalMaximum = UnsetMaximum;
    SetVerticalManually = true;
    SetSaveToImage = true;
    SaveNImage = 100;
    SetNumberOfHorizontalLocations = true;
    NumberOfHorizontalLocations = 960;
    NumberOfVerticalLocations = 96;
}

void SbRealTimeDataQC::Describe(ParameterTable& table)
{
    table.Add("AttributeHeader", AttributeHeader, "header whose value colours the map");
    table.Add("HorizontalAxisKey", HorizontalAxisKey, "header along the horizontal axis");
    table.Add("VerticalAxisKey", VerticalAxisKey, "header along the vertical axis");
    table.Add("ItsReferenceSystem", ItsReferenceSystem, "0 acquisition");
    table.Add("ItsScaleType", ItsScaleType, "0 fit the view, 1 fit the dimensions, 2 fit vertically");
    table.Add("VerticalPixels", VerticalPixels, "height in pixels, to fit the dimensions");
    table.Add("HorizontalPixels", HorizontalPixels, "width in pixels, to fit the dimensions");
    table.Add("VerticalScale", VerticalScale, "kept for the window");
    table.Add("HorizontalScale", HorizontalScale, "kept for the window");
    table.Add("MapScale", MapScale, "kept for the window");
    table.Add("Title", Title, "title of the map");
    table.Add("AttributeLabel", AttributeLabel, "label of the attribute");
    table.Add("ColorScaleName", ColorScaleName, "colour scale file");
    table.Add("HorizontalMinimum", HorizontalMinimum, "lower end of the horizontal range; 1e9 unset");
    table.Add("HorizontalMaximum", HorizontalMaximum, "upper end of the horizontal range; -1e9 unset");
    table.Add("VerticalMinimum", VerticalMinimum, "lower end of the vertical range; 1e9 unset");
    table.Add("VerticalMaximum", VerticalMaximum, "upper end of the vertical range; -1e9 unset");
    table.Add("SetHorizontalManually", SetHorizontalManually, "the horizontal range is typed in");
    table.Add("SetHorizontalFromFile", SetHorizontalFromFile, "the horizontal range comes from SPS files");
    table.Add("SetVerticalManually", SetVerticalManually, "the vertical range is typed in");
    table.Add("SetVerticalFromFile", SetVerticalFromFile, "the vertical range comes from SPS files");
    table.AddPath("MapFileName", MapFileName, ProjectFolder::Survey, "map file");
    table.Add("AddDisplayTab", AddDisplayTab, "show the map on a tab of its own");
    table.Add("UniqueTabName", UniqueTabName, "name of that tab");
    table.Add("SetSaveToBaf", SetSaveToBaf, "save the map as a map file");
    table.Add("SetSaveToImage", SetSaveToImage, "save the map as a picture");
    table.Add("SetSaveToNImage", SetSaveToNImage, "save a picture at every n-th field file");
    table.Add("SaveNImage", SaveNImage, "that n");
    table.Add("SetNumberOfHorizontalLocations", SetNumberOfHorizontalLocations,
              "the horizontal range runs from the least value over a number of locations");
    table.Add("NumberOfHorizontalLocations", NumberOfHorizontalLocations, "that number").As(ParameterType::Float);
    table.Add("SetNumberOfVerticalLocations", SetNumberOfVerticalLocations,
              "the vertical range runs from 0 over a number of locations");
    table.Add("NumberOfVerticalLocations", NumberOfVerticalLocations, "that number").As(ParameterType::Float);
}
