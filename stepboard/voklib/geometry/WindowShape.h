// The shapes that the function lines of window and polygon files name.
#pragma once

#include "base/Undefined.h"

#include <QString>

enum class WindowShape { Rectangle, Polygon, Trapezoid, Square, Circle, Line, Undefined = UndefinedInt };

/// Blanks around the name are ignored; letter case is not.
WindowShape ShapeCode(const QString& name);
QString ShapeName(WindowShape shape);
