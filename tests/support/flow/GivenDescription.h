// What a step gives, as a test compares it: the kind of data and the interval, start and count of the
// samples of its traces, from a dataset description.
#pragma once

#include "voklib/seismic/DatasetDescription.h"

#include <ostream>

struct Given
{
    DatasetKind Kind;
    float Interval;
    float Start;
    int Samples;

    explicit Given(const DatasetDescription& data)
        : Kind(data.Kind), Interval(data.SampleInterval), Start(data.StartValue),
          Samples(data.SamplesPerTrace)
    {}
    bool operator==(const Given&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Given& given)
{
    return stream << "kind " << static_cast<int>(given.Kind) << ", " << given.Samples << " samples of "
                  << given.Interval << " from " << given.Start;
}
