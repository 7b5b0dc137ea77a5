#include "stringlist.h"

#include "errors.h"
#include "fileservices.h"

#include <algorithm>

StringList StringList::FromBytes(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    StringList list;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        list.lines_.emplace_back(bytes.substr(pos, end - pos));
        // CR LF counts as one end, so does a lone CR or a lone LF. At the
        // end of the text pos reaches or passes its size either way, so a
        // final line end starts no further line.
        pos = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return list;
}

StringList StringList::LoadFromFile(const std::string &fileName)
{
    const std::optional<std::string> bytes = ReadFileBytes(fileName);
    if (!bytes)
        throw EFOpenError::CannotOpen(fileName);
    return FromBytes(*bytes);
}

const std::string &StringList::Get(std::size_t index) const
{
    if (index >= lines_.size())
        throw EStringListError::IndexOutOfBounds(static_cast<long long>(index));
    return lines_[index];
}
