// The seven column analyzers. A card editor runs one on its step's file, and reloads its card afterwards:
//
//     if (SpsSourceAnalyzer(this, project, fileName).exec() == QDialog::Accepted)
//         Reload();
//
// The name may be empty, and the project null. A relative name lies in the project's Survey folder.
#pragma once

#include "tools/columns/ColumnAnalyzer.h"

class KajProject;

struct SpsSourceAnalyzer : ColumnAnalyzer
{
    SpsSourceAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

struct SpsReceiverAnalyzer : ColumnAnalyzer
{
    SpsReceiverAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

struct SpsRelationAnalyzer : ColumnAnalyzer
{
    SpsRelationAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

struct VspSurfaceAnalyzer : ColumnAnalyzer
{
    VspSurfaceAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

struct VspDownholeAnalyzer : ColumnAnalyzer
{
    VspDownholeAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

struct VspRelationAnalyzer : ColumnAnalyzer
{
    VspRelationAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};

/// A relative name lies in the project's Auxiliary folder.
struct FirstBreakAnalyzer : ColumnAnalyzer
{
    FirstBreakAnalyzer(QWidget* parent, const KajProject* project, const QString& fileName);
};
