#pragma once
// The end of the process once the program has shut down: its windows are
// gone, its settings, lists and files are written, the single-instance claim
// is released and a restart after an update has started. What would follow
// is freeing memory (the drive, parameter and overview tables, the libraries'
// own state) and waiting for helper threads, which the system does at once:
// the process ends without its static destructors. Builds with a sanitizer
// end the usual way, so that their leak check runs.

[[noreturn]] void EndProgramProcess(int code);
