#include "localdatetime.h"

#include <ctime>

LocalDateTime SystemLocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local); // the computer's own time zone, not UTC
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
