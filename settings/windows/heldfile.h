#pragma once

#include <functional>
#include <string>

// The wait for a file that another program holds open. On Windows a file
// open in another program that does not share delete access (a virus
// scanner reading a new file, a search indexer, a backup client, an editor)
// cannot be moved, replaced or deleted; such holds are mostly brief, so a
// step they make fail is tried again after a short pause, for about two
// seconds in all, before it counts as failed.

// What a step gives when the hold outlasted the wait: an application's own
// code (bit 29 set), which no system error has.
inline constexpr unsigned long StillHeld = 0x20000002;

// Whether error is what a hold by another program on the file name gives:
// a sharing or lock violation, or access denied to a file that is there and
// not read-only (or is being deleted by its holder). A read-only file, a full
// card or a missing folder is no hold, and waiting would not help.
[[nodiscard]] bool MayBeHeld(unsigned long error, const std::wstring &name);

// The pauses of one replace, shared by its steps: about two seconds in all,
// however many of them meet a hold.
class Patience
{
public:
    using Step = std::function<unsigned long()>;

    // Runs step, again after each pause while it fails as a hold on name
    // makes it fail. Returns ERROR_SUCCESS, the step's error, or StillHeld
    // once no pause is left.
    unsigned long Try(const std::wstring &name, const Step &step);

    // Stands in for the system's Sleep, for the tests; they may let go of a
    // hold of theirs from it. An empty one restores Sleep.
    using Pause = std::function<void(unsigned long milliseconds)>;
    static void SetPause(Pause pause);

private:
    std::size_t pausesTaken_ = 0;
};
