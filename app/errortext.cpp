#include "errortext.h"

std::string ErrorBoxText(std::string_view message)
{
    // Compared as unsigned: a character beyond ASCII comes after ".", as
    // every byte of its UTF-8 form does; but the full stop of Chinese and
    // Japanese, where a translation ends with one, is a full stop.
    if (message.ends_with("\u3002"))
        return std::string(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return std::string(message) + '.';
    return std::string(message);
}
