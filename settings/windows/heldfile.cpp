#include "heldfile.h"

#include <array>
#include <utility>

#include <windows.h>

namespace {

// Short at first, as most holds are gone within milliseconds (a scanner
// reads a small file at once); 2000 ms in all.
constexpr std::array<DWORD, 10> Pauses = {10, 20, 40, 80, 150, 300, 300, 300, 300, 500};

Patience::Pause &CurrentPause()
{
    static Patience::Pause pause;
    return pause;
}

} // namespace

bool MayBeHeld(unsigned long error, const std::wstring &name)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // deleted, but still held open
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

unsigned long Patience::Try(const std::wstring &name, const Step &step)
{
    for (;;) {
        const DWORD error = step();
        if (error == ERROR_SUCCESS || !MayBeHeld(error, name))
            return error;
        if (pausesTaken_ == Pauses.size())
            return StillHeld;
        const DWORD pause = Pauses[pausesTaken_++];
        if (const Pause &standIn = CurrentPause())
            standIn(pause);
        else
            ::Sleep(pause);
    }
}

void Patience::SetPause(Pause pause)
{
    CurrentPause() = std::move(pause);
}
