#pragma once
// Helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

namespace testing_support {

// A folder private to this test program, removed when it ends.
QString scratchFolder();
// The same with a short path whatever TMPDIR is (ShortTemporaryFolder.h),
// for the folders of sockets.
QString shortScratchFolder();
// An empty folder of the running test's own below the scratch folder
// (Prefix followed by the test's name), made anew; empty when it cannot be made.
QString folderOfTheRunningTest(const QString& Prefix);
// The checkout's root folder, for the sources the tests read.
QString sourceFolder();
// Points the user's settings store at a fresh, empty file.
void useFreshSettings();

// Sets (or, with no value, removes) an environment variable until it goes.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::optional<QByteArray>& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace testing_support

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
