/*
 * Splits bytes into lines ending in CR, LF or CR LF. FromBytes and LoadFromFile both feed a
 * LineSplitter through Take and collect its lines with Finish. A file arrives in chunks, so the
 * splitter carries an unfinished line and a pending CR from one Take to the next. Input ends at
 * the first NUL or once the line limit is reached.
 */
#include "stringlist.h"

#include "errors.h"
#include "fileservices.h"

#include <algorithm>

StringList StringList::FromBytes(std::string_view bytes, LineLimits limits)
{
    LineSplitter splitter(limits);
    splitter.Take(bytes);
    return std::move(splitter).Finish();
}

StringList StringList::LoadFromFile(const Folder &folder, const std::string &fileName, LineLimits limits)
{
    LineSplitter splitter(limits);
    if (!ReadFileBytes(folder, fileName, [&splitter](std::string_view chunk) { return splitter.Take(chunk); }))
        throw EFOpenError::CannotOpen(fileName);
    return std::move(splitter).Finish();
}

const std::string &StringList::Get(std::size_t index) const
{
    if (index >= lines_.size())
        throw EStringListError::IndexOutOfBounds(static_cast<long long>(index));
    return lines_[index];
}

bool LineSplitter::Take(std::string_view bytes)
{
    if (done_)
        return false;
    constexpr std::size_t none = std::string_view::npos;
    const std::size_t nul = bytes.find('\0');
    // Without a NUL, nul is npos and substr keeps the whole chunk.
    bytes = bytes.substr(0, nul);
    std::size_t pos = 0;
    if (lfMayFollow_ && !bytes.empty()) {
        lfMayFollow_ = false;
        if (bytes.front() == '\n')
            pos = 1;
    }
    // The next CR and LF, each searched for again only once passed, so that
    // every byte is looked at once however the line ends mix.
    std::size_t cr = bytes.find('\r', pos);
    std::size_t lf = bytes.find('\n', pos);
    while (pos < bytes.size()) {
        const std::size_t end = std::min(cr, lf);
        Keep(bytes.substr(pos, end == none ? none : end - pos));
        if (end == none)
            break;
        EndLine();
        if (lines_.size() >= limits_.lines) {
            done_ = true;
            return false;
        }
        pos = end + 1;
        // CR LF is one line end, also when a chunk ends between the two.
        if (bytes[end] == '\r' && pos == bytes.size())
            lfMayFollow_ = true;
        else if (bytes[end] == '\r' && bytes[pos] == '\n')
            ++pos;
        if (cr < pos)
            cr = bytes.find('\r', pos);
        if (lf < pos)
            lf = bytes.find('\n', pos);
    }
    done_ = nul != none;
    return !done_;
}

void LineSplitter::Keep(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // Set even when the limit drops the bytes, so Finish still counts the line.
    lineStarted_ = true;
    if (line_.size() < limits_.lineBytes)
        line_.append(bytes.substr(0, limits_.lineBytes - line_.size()));
}

void LineSplitter::EndLine()
{
    lines_.push_back(std::move(line_));
    // A moved-from string has no specified content, so it is cleared before the next line.
    line_.clear();
    lineStarted_ = false;
}

StringList LineSplitter::Finish() &&
{
    // A last line needs no line end, and a closing one adds no empty line: "a\nb" and "a\nb\n"
    // both give two.
    if (lineStarted_ && lines_.size() < limits_.lines)
        EndLine();
    return StringList(std::move(lines_));
}
