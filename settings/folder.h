#pragma once

#include <string>

#include "translation.h"

// The folder the utility reads and writes its two files in, the card's:
// opened once and handed to the file calls, which name its files by bare
// names within it. The process's working folder is never changed for it.
// On POSIX the folder is held open (a descriptor), so that the files go
// into the very folder opened; on Windows its full path stands before each
// name; on the web page the folder is the one the user gave the page,
// whatever path is given here. Each platform's fileservices.cpp makes it.
class Folder
{
public:
    // Opens the folder path names (UTF-8), relative to the working folder;
    // "." is the working folder itself.
    explicit Folder(const std::string &path);
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    [[nodiscard]] bool IsOpen() const { return error_ == 0; }
    // The system's error code of the failed opening (errno, or Windows'
    // error), 0 when open.
    [[nodiscard]] unsigned long Error() const { return error_; }
    // Why it could not be opened, in the system's words ("No such file or
    // directory"); "" when open.
    [[nodiscard]] std::string Reason() const;
    // The folder as an absolute path, as the user would type it: the
    // working folder's path with path's own names after it, "." and ".."
    // taken away. Named so even where it could not be opened.
    [[nodiscard]] const std::string &Path() const { return path_; }
    // POSIX: the open folder's descriptor; -1 elsewhere or when not open.
    [[nodiscard]] int Descriptor() const { return descriptor_; }

private:
    std::string path_;
    int descriptor_ = -1;
    unsigned long error_ = 0;
};

// Whether folder looks like the camera's card: it holds a DCIM folder, which
// the camera makes on every card it records to, or it is the root folder of
// a removable drive. The utility's own two files do not count: written into
// a wrong folder once, they would make it a card from then on.
[[nodiscard]] bool LooksLikeCard(const Folder &folder);

// The question asked where a chosen folder does not look like a card (the
// page asks it in its own words, the same): its title, what it explains,
// and its two answers.
// TRANSLATORS: the question's title when the folder chosen does not look like the camera's memory card.
inline constexpr const char *NotACardTitle = N_("This does not look like the camera's card");
inline constexpr const char *NotACardText =
    N_("The folder holds no DCIM folder and is not the root folder of a removable drive. The camera reads its "
       "settings only from the root folder of its card.");
// TRANSLATORS: a button of the question.
inline constexpr const char *UseAnywayAnswer = N_("Use this folder anyway");
// TRANSLATORS: a button of the question, the safe answer; also after a folder that could not be opened.
inline constexpr const char *ChooseAnotherAnswer = N_("Choose another folder");
