// vantrel-setup.com: the command line as a console program. Typed in cmd or
// PowerShell, "vantrel-setup" finds it before vantrel-setup.exe, so the
// prompt waits for it and its output goes to that console; without
// arguments it starts the window's program and ends. The zip keeps it in a
// folder console\, so that the window's program is the one thing to
// double-click there: the window's program is looked for beside it, then in
// the folder above.

#include "commandline.h"
#include "systemerror.h"
#include "translation.h"
#include "widetext.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

void Complain(const std::string &text)
{
    const std::string line = "vantrel-setup: " + text + "\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), nullptr, nullptr);
}

// This program's own path; nothing, with the system's reason, when the
// system does not tell it whole.
std::optional<std::wstring> OwnPath(std::string &reason)
{
    // Past the longest path Windows has (32767 characters) the answer would
    // stay cut short.
    constexpr std::size_t longest = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            reason = SystemErrorText(GetLastError());
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= longest) {
            reason = SystemErrorText(ERROR_INSUFFICIENT_BUFFER);
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

bool IsFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Starts the window's program (this program's name with .exe), from this
// program's folder or the one above, in the working folder.
int StartWindow()
{
    std::string reason;
    const std::optional<std::wstring> own = OwnPath(reason);
    if (!own) {
        // TRANSLATORS: after "vantrel-setup: "; {reason} is Windows' words.
        Complain(Format(Tr("cannot tell where this program is: {reason}"), {{"reason", reason}}));
        return 1;
    }
    const std::size_t slash = own->find_last_of(L"\\/");
    std::wstring name = own->substr(slash + 1);
    name.replace(std::min(name.rfind(L'.'), name.size()), std::wstring::npos, L".exe");
    std::wstring folder = own->substr(0, slash + 1); // with its backslash
    std::wstring path = folder + name;
    if (!IsFile(path) && folder.size() > 1) {
        const std::size_t above = folder.find_last_of(L"\\/", folder.size() - 2);
        if (above != std::wstring::npos && IsFile(folder.substr(0, above + 1) + name))
            path = folder.substr(0, above + 1) + name;
    }
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        // TRANSLATORS: after "vantrel-setup: "; {program} is the window's program, {reason} Windows' words.
        Complain(Format(Tr("cannot start {program}: {reason}"),
                        {{"program", Utf8(path)}, {"reason", SystemErrorText(GetLastError())}}));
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
    return RunCommandLine(args, DisplayState::Usable).value_or(0);
}
