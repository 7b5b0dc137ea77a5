#pragma once

#include "folder.h"
#include "localdatetime.h"
#include "settingstable.h"
#include "writefailures.h"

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
    FailureKind kind = FailureKind::Other;
    FileLeft left = FileLeft::AsItWas;

    // "Cannot write NAME: REASON".
    [[nodiscard]] std::string Message() const;
};

// The error box's text for a write of both files (usercfg.txt, then "Save
// Config.txt") in which at least one failed: a line for each failed file
// (its Message() and "."), a line of what became of each file, and one
// sentence of what to do for each kind of failure met (AdviceFor, in the
// words of the front end in use), none for a reason without advice. Ends
// with ".".
[[nodiscard]] std::string ComposeWriteFailures(const std::optional<WriteFailure> &deviceConfiguration,
                                               const std::optional<WriteFailure> &savedSelections);

// Replaces the file of that name in folder with content, whole
// and durably (see ReplaceFile): the old file stays as it was unless the new
// one is completely written and on the storage. A read-only file, a folder
// or a symbolic link of that name is not replaced.
[[nodiscard]] std::optional<WriteFailure> WriteWholeFile(const Folder &folder, const std::string &fileName,
                                                         std::string_view content);

// Composes the saved selections and writes them as "Save Config.txt".
[[nodiscard]] std::optional<WriteFailure> WriteSavedSelections(const Folder &folder, const Selection &selection);

// Writes usercfg.txt for selection and dateTime into folder, then "Save Config.txt",
// attempting both whatever happens to the first. Throws EFWriteError with
// ComposeWriteFailures' text when either could not be written.
void WriteConfigurationFiles(const Folder &folder, const Selection &selection, const LocalDateTime &dateTime);

// Completes a write in folder that a pull of the card cut short after its new file
// was whole but before that file had its name (on exFAT the rename is two
// separate writes): where usercfg.txt or "Save Config.txt" is absent and a
// temporary file of its own holds exactly what this program writes for it,
// those bytes are written under the name as by WriteWholeFile, which also
// removes the temporary files left beside it. A temporary file cut short,
// or holding anything else, is never taken. Nothing else is written; a
// failure leaves everything as it was and is not reported: the next command
// writes both files anyway.
void CompleteInterruptedWrites(const Folder &folder);
