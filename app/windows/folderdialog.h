#pragma once

#include <optional>
#include <string>

// The system's dialog for choosing a folder (the file dialog in its folder
// mode), titled title, opening at start or, when start is empty or cannot be
// opened, at "This PC". Returns the folder chosen, or nothing when the user
// cancelled. COM must be initialised on the calling thread. Throws an
// Exception when the dialog cannot be shown.
[[nodiscard]] std::optional<std::wstring> AskForFolder(const std::wstring &title, const std::wstring &start);
