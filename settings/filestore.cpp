#include "filestore.h"

#include "composition.h"
#include "errors.h"
#include "fileservices.h"
#include "translation.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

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
std::optional<std::string> ReadShortFile(const Folder &folder, const std::string &name)
{
    constexpr std::size_t longest = 4096;
    std::string bytes;
    const bool read = ReadFileBytes(folder, name, [&bytes](std::string_view chunk) {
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
    // TRANSLATORS: {file} is usercfg.txt or Save Config.txt; {reason} why, as the system or the program says it.
    return Format(Tr("Cannot write {file}: {reason}"), {{"file", fileName}, {"reason", reason}});
}

std::optional<WriteFailure> WriteWholeFile(const Folder &folder, const std::string &fileName, std::string_view content)
{
    if (std::optional<ReplaceFailure> failure = ReplaceFile(folder, fileName, content))
        return WriteFailure{fileName, std::move(failure->reason), failure->kind, failure->left};
    return std::nullopt;
}

std::string ComposeWriteFailures(const std::optional<WriteFailure> &deviceConfiguration,
                                 const std::optional<WriteFailure> &savedSelections)
{
    const std::optional<WriteFailure> *const failures[] = {&deviceConfiguration, &savedSelections};
    const char *const names[] = {DeviceConfigurationFileName, SavedSelectionsFileName};
    std::string text;
    for (const auto *failure : failures)
        if (*failure)
            text += (*failure)->Message() + ".\n";

    // What became of each file. The camera reads only usercfg.txt.
    const auto keptAsItWas = [](const std::optional<WriteFailure> &failure) {
        return failure && failure->left == FileLeft::AsItWas;
    };
    if (keptAsItWas(deviceConfiguration) && keptAsItWas(savedSelections)) {
        text += Tr("Neither file was changed: the camera keeps its old settings.");
    } else {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const std::optional<WriteFailure> &failure = *failures[i];
            if (i > 0)
                text += ' ';
            // TRANSLATORS: this and the next four say what became of a file, {file} usercfg.txt or Save Config.txt.
            std::string_view became = N_("{file} was written.");
            if (failure && failure->left == FileLeft::New)
                became = N_("{file} was written, but may not be on the card in full.");
            else if (failure && failure->left == FileLeft::Damaged)
                became = N_("{file} may be damaged on the card.");
            else if (failure && i == 0)
                // TRANSLATORS: {file} is usercfg.txt, the camera's settings file.
                became = N_("{file} was left as it was: the camera keeps its old settings.");
            else if (failure)
                became = N_("{file} was left as it was.");
            text += Format(Tr(became), {{"file", names[i]}});
        }
    }

    // What to do, once for each kind met.
    std::vector<FailureKind> advised;
    for (const auto *failure : failures) {
        if (!*failure || std::find(advised.begin(), advised.end(), (*failure)->kind) != advised.end())
            continue;
        advised.push_back((*failure)->kind);
        if (const std::string advice = AdviceFor((*failure)->kind, WordsInUse()); !advice.empty())
            text.append("\n").append(advice);
    }
    return text;
}

std::optional<WriteFailure> WriteSavedSelections(const Folder &folder, const Selection &selection)
{
    return WriteWholeFile(folder, SavedSelectionsFileName, ComposeSavedSelections(selection));
}

void WriteConfigurationFiles(const Folder &folder, const Selection &selection, const LocalDateTime &dateTime)
{
    const std::optional<WriteFailure> deviceConfiguration =
        WriteWholeFile(folder, DeviceConfigurationFileName, ComposeDeviceConfiguration(selection, dateTime));
    const std::optional<WriteFailure> savedSelections = WriteSavedSelections(folder, selection);
    if (deviceConfiguration || savedSelections)
        throw EFWriteError(ComposeWriteFailures(deviceConfiguration, savedSelections));
}

void CompleteInterruptedWrites(const Folder &folder)
{
    for (const FileKind &kind : FileKinds) {
        if (FileExists(folder, kind.name))
            continue;
        for (const std::string &temporary : LeftTemporariesOf(folder, kind.name)) {
            const std::optional<std::string> bytes = ReadShortFile(folder, temporary);
            if (bytes && kind.isWhole(*bytes)) {
                (void)WriteWholeFile(folder, kind.name, *bytes);
                break;
            }
        }
    }
}
