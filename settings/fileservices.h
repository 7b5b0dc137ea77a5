#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folder.h"
#include "translation.h"
#include "writefailures.h"

// The operating system's file calls the utility uses, on bare names in a
// folder (see folder.h). Each platform has its own implementation (posix/,
// windows/, web/); names and reasons are UTF-8 on all. A folder that could
// not be opened has no files, and a file cannot be written in it.

// Whether name is an existing file; a folder of that name does not count.
[[nodiscard]] bool FileExists(const Folder &folder, const std::string &name);

// Whether name is a folder within folder.
[[nodiscard]] bool SubfolderExists(const Folder &folder, const std::string &name);

// Whether folder is the root folder of a removable drive (a card in a card
// reader, a USB stick). On the web page, which cannot tell, never.
[[nodiscard]] bool IsRemovableDriveRoot(const Folder &folder);

// How many bytes ReadFileBytes reads at a time: its memory, whatever the
// file's size.
inline constexpr std::size_t ReadChunkBytes = std::size_t{64} * 1024;

// Hands the file's bytes, untranslated, to take, a chunk at a time, until
// the file ends or take returns false. False when the file cannot be opened
// or read.
using TakeBytes = std::function<bool(std::string_view bytes)>;
[[nodiscard]] bool ReadFileBytes(const Folder &folder, const std::string &name, const TakeBytes &take);

// Replaces the file name with content, whole and durably, in one of two
// ways; in both, content is synced to the storage and read back from there
// (not from the system's cache) before it is taken for written.
//
// On an exFAT volume, where name is a regular file of exactly content's size
// (as the utility's two files are once written), its bytes are overwritten
// in place: its old bytes are read first and kept in memory, content is
// written over them, synced and read back; if it does not read back whole,
// the old bytes are written back the same way and the failure is reported.
// No entry of the folder is made or renamed: on exFAT a new entry set can
// lie across two sectors of the folder, written separately, and a pull
// between them leaves a folder no reader accepts. Should the old bytes not
// read back either, the old content is gone and NeitherKeptReason says so.
//
// Everywhere else the content goes into a new file beside it, which is
// synced, read back and, only if it holds exactly content, renamed over the
// old one; and then the rename itself is put on the storage (the file
// synced again under its name and the folder synced; on Windows the move
// written through, the file flushed again and the volume's folders
// flushed). At every moment, a pull of the storage leaves the old file or
// the new one. The old file stays byte for byte unless every step succeeds,
// and no temporary file is left behind.
//
// Either way, a temporary file that an earlier write left is removed once
// name is replaced. On Windows a step that another program's hold on a
// file makes fail is tried again for about two seconds in all, and then
// fails with HeldOpenReason. A read-only file, a folder or a symbolic link
// (on Windows any reparse point) of that name is never replaced. Returns
// nothing on success, else why it failed (see ReplaceFailure).
struct ReplaceFailure
{
    // The system's reason without a closing period ("No space left on
    // device", "There is not enough space on the disk").
    std::string reason;
    FailureKind kind = FailureKind::Other;
    FileLeft left = FileLeft::AsItWas;
};
[[nodiscard]] std::optional<ReplaceFailure> ReplaceFile(const Folder &folder, const std::string &name,
                                                        std::string_view content);

// For the platforms' ReplaceFile: the temporary file's name, the same on
// both. Makes a new file beside name (same folder, so the rename cannot
// cross file systems) under a name nobody else uses: "." name "." and six
// letters or digits, drawn at random. create makes the file of the name it
// is given and returns false once done, made or failed; true where the
// name is taken, to be given another. False when name after name was taken.
using CreateNamed = std::function<bool(const std::string &temporaryName)>;
[[nodiscard]] bool CreateTemporaryBeside(const std::string &name, const CreateNamed &create);

// Whether entry is a name CreateTemporaryBeside gives for name: a file of
// such a name that ReplaceFile did not make is one an earlier write left
// (the card pulled during it), which ReplaceFile removes once it has
// replaced name.
[[nodiscard]] bool IsTemporaryNameOf(const std::string &name, const std::string &entry);

// The files in folder under such names for name, as the folder lists them;
// a link or a folder of such a name is none.
[[nodiscard]] std::vector<std::string> LeftTemporariesOf(const Folder &folder, const std::string &name);

// Why ReplaceFile failed when the new file, read back from the storage,
// differed from what was written: a card that drops writes says nothing.
// TRANSLATORS: after "Cannot write usercfg.txt: ".
inline constexpr const char *NotKeptReason =
    N_("the card did not keep what was written (it may be failing or counterfeit)");

// Why ReplaceFile failed when, overwriting a file in place, neither the
// new bytes nor the old ones written back read back as written: the file's
// old content is gone from the card too.
// TRANSLATORS: after "Cannot write usercfg.txt: ".
inline constexpr const char *NeitherKeptReason =
    N_("the card kept neither what was written nor the old content (it may be failing or counterfeit)");

// Why ReplaceFile failed on Windows when another program held the file
// open for longer than the utility waits.
// TRANSLATORS: after "Cannot write usercfg.txt: ".
inline constexpr const char *HeldOpenReason = N_("it is open in another program");

// The comparison of a new file, as read back from the storage, with what was
// written to it. Tests set a filter that changes the bytes read, standing
// for a card that did not keep them.
class ReadBack
{
public:
    using Filter = std::function<void(std::string &bytes)>;

    // Whether bytes, read back and passed through the filter, are content.
    [[nodiscard]] static bool Matches(std::string bytes, std::string_view content);
    // An empty filter leaves the bytes as they were read.
    static void SetFilter(Filter filter);
};

// Whether ReplaceFile takes the folder's volume for exFAT, where it
// overwrites a file of the new size in place. Tests take every volume for
// one, to run that path where no exFAT volume is at hand.
class InPlaceVolumes
{
public:
    // Whether every volume is taken for exFAT.
    [[nodiscard]] static bool Everywhere();
    // true: every volume taken for exFAT; false: each tested as it is.
    static void SetEverywhere(bool everywhere);
};
