#pragma once

// What the shared file tests expect of each platform's file layer; each
// platform has its own definitions (posix/, windows/).

#include <memory>
#include <string>

// The system's reason for a refused read-only file or link, and for a folder
// of the file's name, as ReplaceFile gives them.
[[nodiscard]] std::string AccessDeniedReason();
[[nodiscard]] std::string FolderReason();

// Takes away the write permission the platform's own way: the write bits on
// POSIX, the read-only attribute on Windows. False when that failed.
[[nodiscard]] bool MakeReadOnly(const char *name);

// Makes name unreadable the platform's own way at least while the returned
// hold lasts: the read permission taken away on POSIX, the file held open
// by a handle that shares nothing on Windows. Null when the file can still
// be read, as root can read it on POSIX.
[[nodiscard]] std::shared_ptr<void> MakeUnreadable(const char *name);
