#pragma once

#include <functional>
#include <string>

// A local wall-clock date and time to the second, Gregorian, 24-hour clock.
struct LocalDateTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime &) const = default;
};

// The platform's wall clock in the computer's own time zone (posix/, windows/).
[[nodiscard]] LocalDateTime SystemLocalNow();

// The computer's clock, in its own time zone. Tests set a fixed source.
class Clock
{
public:
    using Source = std::function<LocalDateTime()>;

    // The current local date and time.
    [[nodiscard]] static LocalDateTime Now();
    // Replaces the system clock; an empty source restores it.
    static void SetSource(Source source);
};

// "YYYY/MM/DD-hh:mm:ss", as the camera's DateTime line carries it.
[[nodiscard]] std::string FormatCameraDateTime(const LocalDateTime &t);

// Seven blanks, "YYYY:MM:DD", two blanks, "hh:mm:ss": the window's display.
[[nodiscard]] std::string FormatDisplayDateTime(const LocalDateTime &t);
