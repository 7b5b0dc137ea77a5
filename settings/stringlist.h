#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A text file read as a list of lines, fetched by index.
class StringList
{
public:
    // Splits bytes into lines: a line ends at CR LF, a lone CR or a lone LF
    // (so LF CR is two ends); a NUL ends the text; a line end at the very end
    // starts no further line. Every other byte stays in its line.
    [[nodiscard]] static StringList FromBytes(std::string_view bytes);

    // Reads the whole file as bytes, without translation, and splits it.
    // Throws EFOpenError naming fileName when it cannot be opened.
    [[nodiscard]] static StringList LoadFromFile(const std::string &fileName);

    // Number of lines.
    [[nodiscard]] std::size_t Count() const { return lines_.size(); }

    // The line at index, without its line end. Throws EStringListError
    // "List index out of bounds (index)" when there is no such line.
    [[nodiscard]] const std::string &Get(std::size_t index) const;

private:
    std::vector<std::string> lines_;
};
