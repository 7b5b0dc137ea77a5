#include "filestore.h"

#include "composition.h"
#include "errors.h"
#include "fileservices.h"

#include <utility>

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
