#pragma once

#include "folder.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How much of a text a line list keeps: its first `lines` lines, each only
// up to `lineBytes` bytes. A line cut there still differs from every text
// shorter than lineBytes. Reading stops once the last line kept is complete,
// so the rest of a file is never read.
struct LineLimits
{
    std::size_t lines = std::numeric_limits<std::size_t>::max();
    std::size_t lineBytes = std::numeric_limits<std::size_t>::max();
};

// A text file read as a list of lines, fetched by index.
class StringList
{
public:
    StringList() = default;
    explicit StringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Splits bytes into lines: a line ends at CR LF, a lone CR or a lone LF
    // (so LF CR is two ends); a NUL ends the text; a line end at the very end
    // starts no further line. Every other byte stays in its line.
    [[nodiscard]] static StringList FromBytes(std::string_view bytes, LineLimits limits = {});

    // Reads the file of folder as bytes, without translation, and splits it, reading
    // no further than limits need. Throws EFOpenError naming fileName when
    // it cannot be opened or read.
    [[nodiscard]] static StringList LoadFromFile(const Folder &folder, const std::string &fileName,
                                                 LineLimits limits = {});

    // Number of lines.
    [[nodiscard]] std::size_t Count() const { return lines_.size(); }

    // The line at index, without its line end. Throws EStringListError
    // "List index out of bounds (index)" when there is no such line.
    [[nodiscard]] const std::string &Get(std::size_t index) const;

private:
    std::vector<std::string> lines_;
};

// Splits a text into lines by the rule of StringList::FromBytes as its bytes
// arrive, in chunks cut anywhere, keeping no more than its limits.
class LineSplitter
{
public:
    explicit LineSplitter(LineLimits limits) : limits_(limits) {}

    // Takes the next bytes of the text. False once no later byte can change
    // the lines: the last line to keep is complete, or a NUL ended the text.
    bool Take(std::string_view bytes);

    // The end of the text: a line without a line end is the last one.
    [[nodiscard]] StringList Finish() &&;

private:
    void Keep(std::string_view bytes);
    void EndLine();

    LineLimits limits_;
    std::vector<std::string> lines_;
    std::string line_;         // the line being read, cut at limits_.lineBytes
    bool lineStarted_ = false; // a byte of it has come
    bool lfMayFollow_ = false; // the last chunk ended in CR: an LF next ends no further line
    bool done_ = false;
};
