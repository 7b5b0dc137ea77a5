#pragma once

#include <exception>
#include <string>

// The error classes of the utility. Whatever escapes an event handler or
// start-up is shown in the error box with its message; see app/errorbox.h.

// Base of every error the utility raises; carries the text the user sees.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message);

    // The message as raised, without the "." the error box may add.
    [[nodiscard]] const std::string &Message() const noexcept { return message_; }
    [[nodiscard]] const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The silent abort: leaves a handler without any message.
class EAbort : public Exception
{
public:
    EAbort();
};

// A line fetched from a line list at an index it does not have.
class EStringListError : public Exception
{
public:
    using Exception::Exception;
    // "List index out of bounds (N)".
    [[nodiscard]] static EStringListError IndexOutOfBounds(long long index);
};

// A file that exists but cannot be opened for reading.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
    // "Cannot open file NAME", with the name as the caller gave it.
    [[nodiscard]] static EFOpenError CannotOpen(const std::string &fileName);
};

// One or more files that could not be written. Its message is the error
// box's whole text (see ComposeWriteFailures in filestore.h): each failed
// file and why, what became of each file, and what to do.
class EFWriteError : public Exception
{
public:
    using Exception::Exception;
};
