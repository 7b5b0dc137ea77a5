#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The operating system's file calls the utility uses, on bare names in the
// working folder. Each platform has its own implementation (posix/, windows/);
// names and reasons are UTF-8 on both.

// Whether name is an existing file; a folder of that name does not count.
[[nodiscard]] bool FileExists(const std::string &name);

// How many bytes ReadFileBytes reads at a time: its memory, whatever the
// file's size.
inline constexpr std::size_t ReadChunkBytes = std::size_t{64} * 1024;

// Hands the file's bytes, untranslated, to take, a chunk at a time, until
// the file ends or take returns false. False when the file cannot be opened
// or read.
using TakeBytes = std::function<bool(std::string_view bytes)>;
[[nodiscard]] bool ReadFileBytes(const std::string &name, const TakeBytes &take);

// Replaces the file name with content, whole and durably: the content goes
// into a new file beside it, which is synced to the storage and renamed over
// the old one, and then the rename itself is put on the storage (the folder
// synced, or the move written through). The old file stays byte for byte
// unless every step succeeds, and no temporary file is left behind. A
// read-only file, a folder or a symbolic link (on Windows any reparse point)
// of that name is never replaced. Returns the system's reason for a failure
// without a closing period ("No space left on device", "There is not enough
// space on the disk"), nothing on success.
[[nodiscard]] std::optional<std::string> ReplaceFile(const std::string &name, std::string_view content);
