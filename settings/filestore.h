#pragma once

#include "localdatetime.h"
#include "settingstable.h"

#include <optional>
#include <string>
#include <string_view>

// The camera's configuration file.
inline constexpr const char *DeviceConfigurationFileName = "usercfg.txt";
// The utility's record of the choices it last wrote.
inline constexpr const char *SavedSelectionsFileName = "Save Config.txt";

// Why a file could not be written.
struct WriteFailure
{
    std::string fileName; // as the caller named it
    std::string reason;   // the system's words, e.g. "Permission denied"

    // "Cannot write NAME: REASON".
    [[nodiscard]] std::string Message() const;
};

// Replaces the file of that name in the working folder with content, whole
// and durably (see ReplaceFile): the old file stays as it was unless the new
// one is completely written and on the storage. A read-only file, a folder
// or a symbolic link of that name is not replaced.
[[nodiscard]] std::optional<WriteFailure> WriteWholeFile(const std::string &fileName, std::string_view content);

// Composes the saved selections and writes them as "Save Config.txt".
[[nodiscard]] std::optional<WriteFailure> WriteSavedSelections(const Selection &selection);

// Writes usercfg.txt for selection and dateTime, then "Save Config.txt",
// attempting both whatever happens to the first. Throws EFWriteError naming
// every file that could not be written and why.
void WriteConfigurationFiles(const Selection &selection, const LocalDateTime &dateTime);
