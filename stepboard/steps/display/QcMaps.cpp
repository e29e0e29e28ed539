#include "steps/display/QcMaps.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/display/SbRealTimeAttribute.h"

namespace QcMaps {

void SetDefaults(SbRealTimeAttribute& step)
{
    step.DisplayCategory = 2;
    step.SNAvgPowHeader = 43;
    step.SNAvgRMSHeader = 44;
    step.SNAvgAbsHeader = 45;
    step.HorizontalAxisKey = 1;
    step.VerticalAxisKey = 2;
    step.ItsReferenceSystem = 0;
    step.ItsScaleType = 0;
    step.VerticalPixels = 960;
    step.HorizontalPixels = 1200;
    step.VerticalScale = 10;
    step.HorizontalScale = 10;
    step.MapScale = 10;
    step.HorizontalMinimum = SbRealTimeAttribute::UnsetMinimum;
    step.HorizontalMaximum = SbRealTimeAttribute::UnsetMaximum;
    step.SetHorizontalManually = true;
    step.SetHorizontalFromFile = false;
}

void DescribeCommon(ParameterTable& table, SbRealTimeAttribute& step)
{
    table.Add("SNAvgPowHeader", step.SNAvgPowHeader, "header of the signal-to-noise ratio of average power");
    table.Add("SNAvgRMSHeader", step.SNAvgRMSHeader, "header of the signal-to-noise ratio of average RMS");
    table.Add("SNAvgAbsHeader", step.SNAvgAbsHeader, "header of the signal-to-noise ratio of average magnitude");
    table.Add("HorizontalAxisKey", step.HorizontalAxisKey, "header along the horizontal axis");
    table.Add("VerticalAxisKey", step.VerticalAxisKey, "header along the vertical axis");
    table.Add("ItsReferenceSystem", step.ItsReferenceSystem, "0 acquisition");
    table.Add("ItsScaleType", step.ItsScaleType,
              "0 fit the view, 1 fit the dimensions, 2 fit vertically, 3 fit horizontally");
    table.Add("VerticalPixels", step.VerticalPixels, "height in pixels, to fit the dimensions");
    table.Add("HorizontalPixels", step.HorizontalPixels, "width in pixels, to fit the dimensions");
    table.Add("VerticalScale", step.VerticalScale, "kept for the window");
    table.Add("HorizontalScale", step.HorizontalScale, "kept for the window");
    table.Add("MapScale", step.MapScale, "kept for the window");
    table.Add("Title", step.Title, "title");
    table.Add("AttributeLabel", step.AttributeLabel, "label of the attribute");
    table.Add("ColorScaleName", step.ColorScaleName, "colour scale file");
    table.Add("HorizontalMinimum", step.HorizontalMinimum, "lower end of the horizontal range; 1e9 unset");
    table.Add("HorizontalMaximum", step.HorizontalMaximum, "upper end of the horizontal range; -1e9 unset");
    table.Add("SetHorizontalManually", step.SetHorizontalManually, "the horizontal range is typed in");
    table.Add("SetHorizontalFromFile", step.SetHorizontalFromFile, "the horizontal range comes from SPS files");
}

void DescribeOutput(ParameterTable& table, SbRealTimeAttribute& step)
{
    table.AddPath("MapFileName", step.MapFileName, ProjectFolder::Survey, "map file that receives the data");
    table.Add("AddDisplayTab", step.AddDisplayTab, "show the display on a tab of its own");
    table.Add("UniqueTabName", step.UniqueTabName, "name of that tab");
}

} // namespace QcMaps
