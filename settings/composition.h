#pragma once

#include "localdatetime.h"
#include "settingstable.h"

#include <string>

// The bytes of the camera's usercfg.txt: thirteen CR LF separated lines with
// the five choices, the fixed settings, the DateTime line and "delete=1".
[[nodiscard]] std::string ComposeDeviceConfiguration(const Selection &selection, const LocalDateTime &dateTime);

// The bytes of "Save Config.txt": the five line texts in the order VideoSize,
// Color, TimeStamp, VideoQuality, Flicker.
[[nodiscard]] std::string ComposeSavedSelections(const Selection &selection);
