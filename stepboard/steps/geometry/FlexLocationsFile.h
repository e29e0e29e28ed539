// The flex locations card that the CMP binning steps take, as their flows name it.
#pragma once

struct AuxiliaryPort;
class ParameterTable;
class SbProcessingStep;

/// Written for the flow editor: the file of the card linked to `flexPort`, relative to the survey.
void DescribeFlexLocationsFile(ParameterTable& table, const SbProcessingStep& step,
                               const AuxiliaryPort& flexPort);
