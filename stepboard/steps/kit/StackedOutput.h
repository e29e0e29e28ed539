// The description of an output that has one stacked trace in each record:
//
//     DescribeAsStack(DescribeOutput(), SectionKeys()).Stacked = true;
#pragma once

#include "voklib/seismic/SeismicData.h"

/// The order of stacked traces, in which a reader gets a whole line as one record.
constexpr DataSortKeys SectionKeys(TraceHeaderKey line = TraceHeaderKey::CmpLine,
                                   TraceHeaderKey location = TraceHeaderKey::CmpLocation)
{
    return {.Primary = line, .Secondary = location, .Flag = RecordFlag::OnPrimary};
}

/// `output` comes as a copy of the input's description, and is given back. Its `Stacked` flag, which says
/// that the traces form a CMP section, is left to the caller.
SeismicData& DescribeAsStack(SeismicData& output, const DataSortKeys& sortKeys,
                             DatasetKind kind = DatasetKind::Stack);
