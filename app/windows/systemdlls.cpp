// The program's first code: DLLs from the system folder only, set before the
// C runtime starts. The program is carried on the camera's card or started
// from the Downloads folder, where other people's files lie; a file there
// named like a system DLL must never run inside it. The lines of defence:
//
// - Static imports: kernel32 and the C runtime only (msvcrt, mingw-w64's
//   runtime here; ucrtbase would be none), both Known DLLs, which Windows
//   takes from the system folder without searching the program's folder.
//   Every other DLL is delay-loaded (app/CMakeLists.txt), so it is loaded
//   after this entry has run; a test reads the program's import table.
// - This entry, before the C runtime's start-up, the static constructors and
//   wWinMain, sets the search below for every later load of a DLL by name:
//   the delay-loaded ones, and those the system's DLLs load in turn (user32
//   loads uxtheme, the folder dialog its COM servers).
// - A DependentLoadFlags entry in the PE load configuration would restrict
//   the loader's own search for static imports on the Windows versions that
//   honour it, but the GNU linker used here (binutils 2.40) does not fill the
//   load configuration directory from _load_config_used. With Known DLLs as
//   the only static imports it would cover nothing more.

#include <windows.h>

// The C runtime's entry (mingw-w64's crt2u.o): it starts the runtime, runs
// the static constructors, then wWinMain, or wmain in the console program
// (vantrel-setup.com).
#ifdef VANTREL_CONSOLE
extern "C" int mainCRTStartup();
#define RUNTIME_STARTUP mainCRTStartup
#else
extern "C" int WinMainCRTStartup();
#define RUNTIME_STARTUP WinMainCRTStartup
#endif

// The program's entry point (app/CMakeLists.txt: --entry).
extern "C" int VantrelStartup()
{
    // A DLL loaded by name: from the system folder only, never the
    // program's folder, the working folder or PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // A DLL loaded the older way, which ignores that default
    // (LOAD_WITH_ALTERED_SEARCH_PATH): at least never from the working folder.
    SetDllDirectoryW(L"");
    // Wine's own DLLs load the DLLs they delay-load by searching the
    // program's folder first, whatever the default above: uxtheme loads
    // msimg32 so when it first draws a themed control. Loaded here from the
    // system folder, it is found among the loaded DLLs instead.
    LoadLibraryExW(L"msimg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return RUNTIME_STARTUP();
}
