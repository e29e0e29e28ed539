/*
 * Puts the checkout's folder, a string literal macro, before the path.
 */
#include "support/core/Files.h"

QString SourcePath(const QString& relativePath) { return STEPBOARD_SOURCE_DIR "/" + relativePath; }
