// Loads each DLL named on the command line by its full path and ends: the
// end-to-end cases run it first, so that a planted DLL that would leave no
// mark when loaded fails the case rather than passing it. Exit status: the
// number of DLLs that could not be loaded.

#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t *argv[])
{
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (LoadLibraryW(argv[i]) == nullptr) {
            std::fwprintf(stderr, L"cannot load %ls: error %lu\n", argv[i], GetLastError());
            ++failed;
        }
    }
    return failed;
}
