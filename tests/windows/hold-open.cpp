// Holds a file open as another program may, a virus scanner or an editor:
// for reading, sharing reading and writing but not delete access, so that
// the file can be read and written meanwhile but neither replaced nor
// deleted. Says "held" on its output once the file is open, waits the
// milliseconds given, then lets go and says "let go".
//
//   hold-open.exe NAME MILLISECONDS

#include <cstdio>
#include <cstdlib>

#include <windows.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: hold-open.exe NAME MILLISECONDS\n", stderr);
        return 2;
    }
    const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold-open.exe: cannot open %s: error %lu\n", argv[1], ::GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    ::Sleep(std::strtoul(argv[2], nullptr, 10));
    ::CloseHandle(file);
    std::puts("let go");
    std::fflush(stdout);
    return 0;
}
