// A stand-in for a system DLL, planted where the program must never load one
// from (beside it, in the folder it is started in, on the card). Whichever
// process loads it gets a mark beside it: NAME.ran, for this file NAME, one
// line per load naming the program it was loaded into. It does nothing else.

#include <windows.h>

namespace {

void LeaveMark(HINSTANCE self)
{
    wchar_t mark[MAX_PATH + 8]{};
    const DWORD length = GetModuleFileNameW(self, mark, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    lstrcatW(mark, L".ran");
    wchar_t host[MAX_PATH]{};
    char line[4 * MAX_PATH + 2]{};
    GetModuleFileNameW(nullptr, host, MAX_PATH);
    int size = WideCharToMultiByte(CP_UTF8, 0, host, -1, line, sizeof line - 1, nullptr, nullptr);
    if (size <= 0)
        size = 1; // the host's name would not fit: an empty line still marks the load
    line[size - 1] = '\n';
    const HANDLE file =
        CreateFileW(mark, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMark(self);
    return TRUE;
}
