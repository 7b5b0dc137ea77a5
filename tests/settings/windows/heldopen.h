#pragma once

#include <windows.h>

// Opens name the way another program may hold it open; what the others
// may do meanwhile is in sharing. Error() is why it could not be opened.
class HeldOpen
{
public:
    HeldOpen(const wchar_t *name, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(name, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          error_(::GetLastError())
    {}
    ~HeldOpen()
    {
        if (IsOpen())
            ::CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen &) = delete;
    HeldOpen &operator=(const HeldOpen &) = delete;

    [[nodiscard]] bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] DWORD Error() const { return IsOpen() ? ERROR_SUCCESS : error_; }

private:
    HANDLE handle_;
    DWORD error_;
};
