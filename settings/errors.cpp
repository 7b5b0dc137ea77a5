#include "errors.h"

#include "translation.h"

#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

EAbort::EAbort() : Exception("Operation aborted") {}

EStringListError EStringListError::IndexOutOfBounds(long long index)
{
    // TRANSLATORS: a damaged Save Config.txt, too short; {index} is a line's number, counted from 0.
    return EStringListError(Format(Tr("List index out of bounds ({index})"), {{"index", std::to_string(index)}}));
}

EFOpenError EFOpenError::CannotOpen(const std::string &fileName)
{
    // TRANSLATORS: {file} is Save Config.txt, there but unreadable.
    return EFOpenError(Format(Tr("Cannot open file {file}"), {{"file", fileName}}));
}
