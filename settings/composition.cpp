#include "composition.h"

#include <initializer_list>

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
