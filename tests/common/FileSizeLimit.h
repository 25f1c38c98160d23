#pragma once
// A disk that runs full, without a file system of its own: while an instance
// lives, no file of this process may grow beyond Bytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so that the write past the limit fails with EFBIG as one
// past the last free byte fails with ENOSPC). Keep the scope small: the test's
// own output to a file is limited too.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = Bytes; // the hard limit stays, so that it can be lifted again
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // For a child process (QProcess's child modifier): the same limit there
    // alone, with SIGXFSZ as a shell leaves it (ending the process): the
    // program itself must keep it from ending it.
    static void applyInChild(rlim_t Bytes)
    {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
