#pragma once
// Helpers shared by the test programs.

#include <QString>

namespace testing_support {

// A folder private to this test program, removed when it ends.
QString scratchFolder();
// Points the user's settings store at a fresh, empty file.
void useFreshSettings();

} // namespace testing_support
