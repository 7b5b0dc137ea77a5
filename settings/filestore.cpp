#include "filestore.h"

#include "composition.h"
#include "errors.h"
#include "fileservices.h"

#include <utility>

namespace {

// Each file with the test of whether bytes are a whole one of its kind.
struct FileKind
{
    const char *name;
    bool (*isWhole)(std::string_view bytes);
};
constexpr FileKind FileKinds[] = {
    {DeviceConfigurationFileName, IsComposedDeviceConfiguration},
    {SavedSelectionsFileName, IsComposedSavedSelections},
};

// A file's bytes, as long as they are few enough to be a file of ours (both
// are a few hundred bytes at most); nothing for a longer or unreadable one.
std::optional<std::string> ReadShortFile(const std::string &name)
{
    constexpr std::size_t longest = 4096;
    std::string bytes;
    const bool read = ReadFileBytes(name, [&bytes](std::string_view chunk) {
        bytes.append(chunk); // one chunk past the limit at most
        return bytes.size() <= longest;
    });
    if (!read || bytes.size() > longest)
        return std::nullopt;
    return bytes;
}

} // namespace

std::string WriteFailure::Message() const
{
    return "Cannot write " + fileName + ": " + reason;
}

std::optional<WriteFailure> WriteWholeFile(const std::string &fileName, std::string_view content)
{
    if (std::optional<std::string> reason = ReplaceFile(fileName, content))
        return WriteFailure{fileName, std::move(*reason)};
    return std::nullopt;
}

std::optional<WriteFailure> WriteSavedSelections(const Selection &selection)
{
    return WriteWholeFile(SavedSelectionsFileName, ComposeSavedSelections(selection));
}

void WriteConfigurationFiles(const Selection &selection, const LocalDateTime &dateTime)
{
    const std::optional<WriteFailure> failures[] = {
        WriteWholeFile(DeviceConfigurationFileName, ComposeDeviceConfiguration(selection, dateTime)),
        WriteSavedSelections(selection),
    };
    std::string message;
    for (const auto &failure : failures) {
        if (!failure)
            continue;
        if (!message.empty())
            message += ".\n"; // the error box ends the last one
        message += failure->Message();
    }
    if (!message.empty())
        throw EFWriteError(message);
}

void CompleteInterruptedWrites()
{
    for (const FileKind &kind : FileKinds) {
        if (FileExists(kind.name))
            continue;
        for (const std::string &temporary : LeftTemporariesOf(kind.name)) {
            const std::optional<std::string> bytes = ReadShortFile(temporary);
            if (bytes && kind.isWhole(*bytes)) {
                (void)WriteWholeFile(kind.name, *bytes);
                break;
            }
        }
    }
}
