#include "errors.h"

#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

EAbort::EAbort() : Exception("Operation aborted") {}

EStringListError EStringListError::IndexOutOfBounds(long long index)
{
    return EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

EFOpenError EFOpenError::CannotOpen(const std::string &fileName)
{
    return EFOpenError("Cannot open file " + fileName);
}
