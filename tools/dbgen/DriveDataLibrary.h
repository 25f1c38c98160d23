#pragma once
// The data table of the sample drive data library: C++ initializers of its
// parameters, monitors, faults, models and feedback units, made from a
// [library] series of the source.

#include "DriveDataSource.h"

namespace dbgen
{

QString WriteLibraryTable(const DataSource& d, const QString& seriesName, const QString& sourceName);

} // namespace dbgen
