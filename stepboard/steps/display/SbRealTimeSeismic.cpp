#include "steps/display/SbRealTimeSeismic.h"

#include "steps/display/TraceDisplays.h"

const StepInfo SbRealTimeSeismic::Info{
    .Code = 412,
    .Title = "Real Time Seismic Display",
    .Help = "SeismicDataSteps.html#RealTimeSeismicInput",
    .Summary = "Shows every n-th record, or the killed ones, while the job runs, with signal and noise "
               "windows over the traces and pictures of the display saved as it goes.",
};

SbRealTimeSeismic::SbRealTimeSeismic() : SbDisplayStep(Info)
{
    TraceDisplays::SetDefaults(*this);
    DisplayIncrement = 1;
    CaptureFormat = 1;
    CaptureQuality = 1;
    CaptureIncrement = 1;
}

void SbRealTimeSeismic::Describe(ParameterTable& table)
{
    table.Add("TraceType", TraceType, "0 variable area wiggle, 1 variable density");
    table.Add("PlotSNWindows", PlotSNWindows, "draw the signal and noise windows over the traces");
    TraceDisplays::DescribeTab(table, *this);
    TraceDisplays::DescribeDrawing(table, *this);
    table.Add("DisplayIncrement", DisplayIncrement, "show every n-th record");
    table.Add("MarkDeadTraces", MarkDeadTraces, "mark dead traces");
    table.Add("OnlyDisplayKilledRecords", OnlyDisplayKilledRecords, "show only the records killed on the way");
    table.Add("AlsoDisplayKilledRecords", AlsoDisplayKilledRecords, "show the killed records too");
    TraceDisplays::DescribeScales(table, *this);
    table.Add("ColorScaleName", ColorScaleName, "colour scale of the variable density display");
    table.Add("Title", Title, "title of the display");
    table.Add("CaptureImages", CaptureImages, "save pictures of the display");
    table.Add("SendImageViaFtp", SendImageViaFtp, "send the pictures on by FTP");
    table.Add("CaptureColorBar", CaptureColorBar, "with the colour bar");
    table.Add("CaptureFormat", CaptureFormat, "0 BMP, 1 JPG, 2 PNG");
    table.Add("CaptureQuality", CaptureQuality, "0 high, 1 medium, 2 low");
    table.Add("CaptureIncrement", CaptureIncrement, "a picture of every n-th display");
    table.Add("SignalWindowFileName", SignalWindowFileName, "window definition file of the signal window");
    table.Add("NoiseWindowFileName", NoiseWindowFileName, "window definition file of the noise window");
}
