// The amplitude median of the f-x median filters: every spectral value takes the median amplitude of a
// window of its neighbours and keeps its own phase.
#pragma once

#include "steps/kit/TraceAxis.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <QString>

#include <complex>

class ParameterTable;

/// Over `rows` x `columns` of the spectra, with the window shrunk to the matrix; the two work matrices
/// keep their storage from call to call. A value of amplitude 0 stays 0.
void ReplaceAmplitudesByMedians(kaj::KAJmat<std::complex<float>>& spectra, int rows, int columns,
                                kaj::KAJmat<float>& amplitudes, kaj::KAJmat<float>& medians);

/// 1 within the aperture, 0 outside it, with cosine ramps of `taper` ms that pass 0.5 at `start` and
/// `end`, ms on the traces' axis.
kaj::KAJvec<float> ApertureWeights(const TraceAxis& axis, float start, float end, float taper);
/// The refusal of an aperture that ends at or before its start. It names the flag that asks for the
/// aperture, as a flow that sets only the flag and the taper leaves both ends at 0.
QString EmptyApertureObjection(float start, float end);

/// The members behind the rows of the panes and the aperture, which both f-x median filters give after
/// their width.
struct PaneAndApertureRows
{
    float& PanesHeight;
    bool& UseWindow;
    float& WindowStart;
    float& WindowEnd;
    float& TaperLength;
};
void DescribePanesAndAperture(ParameterTable& table, const PaneAndApertureRows& rows);

/// What a pane height takes: at least one sample and fewer than the traces hold, once rounded to whole
/// samples at `sampleInterval`. The refusal of `paneHeight` ms where it does not, else empty.
QString PaneHeightObjection(float paneHeight, float sampleInterval, int traceSamples);

/// The zeros before the first sample of a panel of traces on `axis` that tile it with panes `hop` samples
/// apart from 0 ms, so that the same times fall in the same panes whatever the traces' delay: a panel
/// that starts later is filtered from 0 ms, with zeros where it holds no samples; one that starts earlier
/// opens with the zeros between the start of the pane at or before its first sample and that sample.
int PaneLeadingSamples(const TraceAxis& axis, int hop);
