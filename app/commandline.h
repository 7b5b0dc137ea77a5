#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's command line: --help, --version, and writing or showing the
// choices of card folders without the window (--write, --show). A front end
// over settings/, as the window is; it needs no display.

// Whether the window can open on this system, asked before Qt is started,
// which aborts without a display or with one that does not answer.
enum class DisplayState : std::uint8_t {
    Usable,      // a display that answers, or a Qt platform that needs none; always elsewhere than Linux
    Missing,     // no display named (DISPLAY, WAYLAND_DISPLAY)
    Unreachable, // the X display DISPLAY names does not answer
};
[[nodiscard]] DisplayState FindDisplay();

// Why the window or the launcher's folder dialog cannot open, and that
// --write needs no display: "the window needs a display; ...", to follow
// the program's name.
enum class NoDisplayFor : std::uint8_t { Window, FolderDialog };
[[nodiscard]] std::string NoDisplayMessage(DisplayState display, NoDisplayFor what);

// The line after a usage error: "Try 'vantrel-setup --help' for more
// information.", for the command given.
[[nodiscard]] std::string TryHelp(std::string_view command);

// What --version prints for program: its name and version, then the
// copyright and licence lines both programs share.
[[nodiscard]] std::string VersionText(std::string_view program);

// Does what the arguments (after the program's name, UTF-8) ask, printing
// to standard output and standard error, and returns the exit status: 0
// done, 1 a folder not written (or not read), 2 a usage error. Nothing when
// the window is to be shown instead: no arguments and a usable display.
// With no arguments and no usable display, says why and that --write needs
// none; status 1.
[[nodiscard]] std::optional<int> RunCommandLine(const std::vector<std::string> &args, DisplayState display);
