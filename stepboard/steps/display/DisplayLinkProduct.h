// What a link keeps up to date, behind its lock.
#pragma once

#include "steps/display/DisplayLink.h"
#include "voklib/geometry/WindowDefinition.h"
#include "voklib/maps/MapData.h"
#include "voklib/maps/PointData.h"
#include "voklib/maps/QCStatData.h"
#include "voklib/maps/SpreadData.h"
#include "voklib/maps/TraceData.h"
#include "voklib/maps/TraceQCStatData.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

struct DisplayLink::Product
{
    // Trace displays, and the spectra of the amplitude spectrum plot. The display record of the near-trace
    // and stack displays is on a dataset of the link's own; the seismic display's is a copy of the last
    // record shown.
    std::unique_ptr<SeismicData> Dataset;
    SeismicRecord Record;
    std::unique_ptr<WindowDefinition> SignalWindows, NoiseWindows;

    /// The seismic display's last shown record: the headers of its traces, and their samples in single
    /// precision, which is what a window draws and a file holds. Its record is built when a host takes a
    /// copy, so that a record shown costs less than a copy of it.
    struct ShownRecord
    {
        std::vector<TraceHeaderValues> Headers;
        std::vector<std::size_t> Starts; ///< Of each trace's samples, and the end of the last.
        std::vector<float> Samples;
        int Number = 0;
        RecordStatus Status = RecordStatus::Live;
        SourceType Source = SourceType::Other;

        void Capture(const SeismicRecord& record);
        /// Into `record`, which keeps its dataset.
        void Restore(SeismicRecord& record) const;
    };
    ShownRecord Shown;

    /// The stack display's traces, in the order of their CMP line and location.
    struct StackTrace
    {
        double Line = 0, Location = 0;
        SeismicTrace Trace;
    };
    std::vector<StackTrace> Stack;

    // Maps and plots.
    std::unique_ptr<MapData> MapObject;

    /// What a station's attribute is computed from: each value enters once.
    struct StationValues
    {
        float SumOfSquares = 0, SumOfMagnitudes = 0, Largest = 0;
        std::vector<float> Magnitudes; ///< kept for the median only
        int Count = 0;
        bool Updated = false;
    };
    /// Beside the map's stations of the first and second kind, in their order.
    std::vector<StationValues> FirstValues, SecondValues;
    /// The receiver spread's stations from the point files, until they become its receivers.
    std::vector<MapStationRecord> SpreadStations;
};
