// Fits the affine relation between map coordinates and the line and location numbers of a bin grid.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

/// The vectors hold one entry for each control point. Three points that are not on one line give an exact
/// fit, and more the least-squares one. The result is the 3 by 2 matrix K with
///
///     [line, location, 1] K = [easting, northing]    when `lineLocationToUtm` is true, and
///     [easting, northing, 1] K = [line, location]    when it is false.
KAJmat<double> UtmToLineLocation(const KAJvec<double>& eastings, const KAJvec<double>& northings,
                                 const KAJvec<double>& lines, const KAJvec<double>& locations,
                                 bool lineLocationToUtm);
