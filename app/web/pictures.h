#pragma once

#include <string_view>

// The window's pictures as data: URIs, made from resources/ while the page is
// configured, so the page loads nothing: an image's picture by its resource
// name (app/design.h), and the window icon.
[[nodiscard]] const char *PictureUri(std::string_view name);
[[nodiscard]] const char *IconUri();
