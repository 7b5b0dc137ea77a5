#include "localdatetime.h"

#include <windows.h>

LocalDateTime SystemLocalNow()
{
    SYSTEMTIME local = {};
    ::GetLocalTime(&local); // the computer's own time zone, not UTC
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}
