#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's command line: --help, --version, and writing or showing the
// choices of card folders without the window (--write, --show). A front end
// over settings/, as the window is; it needs no display.

// Does what the arguments (after the program's name, UTF-8) ask, printing
// to standard output and standard error, and returns the exit status: 0
// done, 1 a folder not written (or not read), 2 a usage error. Nothing when
// the window is to be shown instead: no arguments and windowCanOpen. With no
// arguments and no display, says that the window needs one; status 1.
[[nodiscard]] std::optional<int> RunCommandLine(const std::vector<std::string> &args, bool windowCanOpen);

// Whether the window can open on this system: on Linux, a display to show
// it on (Wayland's or X's), or a Qt platform named that needs none; true
// elsewhere.
[[nodiscard]] bool WindowCanOpen();
