#pragma once
// The SQL of a drive database for the database builder: the program's
// global rows, then per drive series its ".series" line, the tables of its
// first software version and the change rows of every later version.

#include "DriveDataSource.h"

namespace dbgen
{

QString WriteDatabaseSql(const DataSource& d, const QString& sourceName);

} // namespace dbgen
