// A folder parameter in which "$$PROJECT$$" stands for the project's Seismic folder: the flow file holds
// that form, the step the full path.
#pragma once

#include "engine/KajStep.h"

inline constexpr const char* SeismicFolderToken = "$$PROJECT$$";

/// `folder` with the Seismic folder in place of the token; unchanged without a project.
QString WithSeismicFolder(const KajStep& step, QString folder);
/// `folder` with the token in place of the Seismic folder. The step's value is left alone.
QString WithSeismicFolderToken(const KajStep& step, const QString& folder);
/// Enters `folder` in the table as `name`, in the token form.
void DescribeSeismicFolder(ParameterTable& table, const KajStep& step, QString& folder, const QString& name,
                           const QString& meaning);
