// vantrel-setup.com: the command line as a console program. Typed in cmd or
// PowerShell, "vantrel-setup" finds it before vantrel-setup.exe, so the
// prompt waits for it and its output goes to that console; without
// arguments it starts the window's program beside it and ends.

#include "commandline.h"
#include "translation.h"
#include "widetext.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Starts vantrel-setup.exe from this program's folder, in the working folder.
int StartWindow()
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    path.replace(path.size() - 4, 4, L".exe"); // this program is vantrel-setup.com
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const std::string message = "vantrel-setup: cannot start " + Utf8(path) + "\n";
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()), nullptr, nullptr);
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    // Folder names and captions are printed as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    UseUserLanguage();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    if (args.empty())
        return StartWindow();
    return RunCommandLine(args, true).value_or(0);
}
