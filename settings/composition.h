#pragma once

#include "localdatetime.h"
#include "settingstable.h"

#include <string>
#include <string_view>

// The bytes of the camera's usercfg.txt: thirteen CR LF separated lines with
// the five choices, the fixed settings, the DateTime line and "delete=1".
[[nodiscard]] std::string ComposeDeviceConfiguration(const Selection &selection, const LocalDateTime &dateTime);

// The bytes of "Save Config.txt": the five line texts in the order VideoSize,
// Color, TimeStamp, VideoQuality, Flicker.
[[nodiscard]] std::string ComposeSavedSelections(const Selection &selection);

// Whether bytes are exactly what ComposeDeviceConfiguration writes for a
// choice in every group and some date and time: a file of this program's,
// complete to its last byte.
[[nodiscard]] bool IsComposedDeviceConfiguration(std::string_view bytes);

// Whether bytes are exactly what ComposeSavedSelections writes for a choice
// in every group: five lines the load takes, complete to the last byte.
[[nodiscard]] bool IsComposedSavedSelections(std::string_view bytes);
