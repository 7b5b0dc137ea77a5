#include "composition.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Lines separated by CR LF. An empty line is left out together with the
// CR LF in front of it, so an empty first line leaves the text starting
// with the CR LF of the second.
std::string JoinLines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    bool first = true;
    for (const std::string_view line : lines) {
        if (!first && !line.empty())
            text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

constexpr std::string_view DateTimeKey = "\r\nDateTime=";

// The date and time of a DateTime line's value as FormatCameraDateTime
// writes it, if it is a real one; whether the digits are where the format
// puts them the caller sees by composing the file again.
std::optional<LocalDateTime> ParseCameraDateTime(std::string_view text)
{
    LocalDateTime t;
    const auto field = [&text](std::size_t at, std::size_t digits, int &value) {
        if (at + digits > text.size())
            return false;
        const char *first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + digits, value);
        return error == std::errc{} && end == first + digits;
    };
    if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) || !field(11, 2, t.hour) ||
        !field(14, 2, t.minute) || !field(17, 2, t.second))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

} // namespace

std::string ComposeDeviceConfiguration(const Selection &selection, const LocalDateTime &dateTime)
{
    const std::string dateTimeLine = "DateTime=" + FormatCameraDateTime(dateTime);
    return JoinLines({
        selection.VideoSize,
        selection.VideoQuality,
        "RecordWithAudio=0",
        "EV=6 ", // the trailing blank is the camera's: keep it
        "VideoClipTime=5",
        selection.Color,
        "AutoPowerOff=1",
        selection.Flicker,
        selection.TimeStamp,
        "MotionSensitivity=3",
        "TimeStampLogoTXT=Logo",
        dateTimeLine,
        "delete=1",
    });
}

std::string ComposeSavedSelections(const Selection &selection)
{
    return JoinLines({
        selection.VideoSize,
        selection.Color,
        selection.TimeStamp,
        selection.VideoQuality,
        selection.Flicker,
    });
}

bool IsComposedDeviceConfiguration(std::string_view bytes)
{
    const std::size_t key = bytes.find(DateTimeKey);
    if (key == std::string_view::npos)
        return false;
    const std::optional<LocalDateTime> dateTime = ParseCameraDateTime(bytes.substr(key + DateTimeKey.size()));
    if (!dateTime)
        return false;
    const std::vector<Selection> selections = EveryFullSelection();
    return std::any_of(selections.begin(), selections.end(), [&](const Selection &selection) {
        return ComposeDeviceConfiguration(selection, *dateTime) == bytes;
    });
}

bool IsComposedSavedSelections(std::string_view bytes)
{
    const std::vector<Selection> selections = EveryFullSelection();
    return std::any_of(selections.begin(), selections.end(),
                       [&](const Selection &selection) { return ComposeSavedSelections(selection) == bytes; });
}
