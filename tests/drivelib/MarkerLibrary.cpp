// A library that leaves a mark when it is loaded: its constructor runs on
// dlopen, before any export could be looked up. The tests name the mark's file
// in TVSIM_TEST_LIBRARY_MARK and check that a refused library never ran.

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void leaveMark()
{
    const char* path = std::getenv("TVSIM_TEST_LIBRARY_MARK");
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    static const char line[] = "loaded\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, line, sizeof line - 1);
    ::close(fd);
}
