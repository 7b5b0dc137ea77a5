#include "errortext.h"

std::string ErrorBoxText(std::string_view message)
{
    // Compared as unsigned: a character beyond ASCII comes after ".", as
    // every byte of its UTF-8 form does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return std::string(message) + '.';
    return std::string(message);
}
