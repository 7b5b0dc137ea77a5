#include "filestore.h"

#include "composition.h"
#include "errors.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

std::string SystemReason(int error)
{
    return std::strerror(error);
}

} // namespace

std::string WriteFailure::Message() const
{
    return "Cannot write " + fileName + ": " + reason;
}

std::optional<WriteFailure> WriteWholeFile(const std::string &fileName, std::string_view content)
{
    const QString name = QString::fromStdString(fileName);
    // QSaveFile would rename over a read-only file; the old file must stay.
    const QFileInfo existing(name);
    if (existing.isDir())
        return WriteFailure{fileName, SystemReason(EISDIR)};
    if (existing.exists() && !existing.isWritable())
        return WriteFailure{fileName, SystemReason(EACCES)};

    QSaveFile file(name);
    const auto size = static_cast<qint64>(content.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), size) != size || !file.commit())
        return WriteFailure{fileName, file.errorString().toStdString()};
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
