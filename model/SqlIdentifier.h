#pragma once
// Table and column names that go into SQL text: only letters, digits and "_",
// so that no name from a file or a database can change what a statement does.

#include <QString>

bool IsSafeSqlIdentifier(const QString& name);
// The name in double quotes; the caller has checked it with IsSafeSqlIdentifier.
QString QuotedSqlIdentifier(const QString& name);
