#include "writtennotice.h"

#include <gtest/gtest.h>

namespace {

struct NoticeCase
{
    const char *what;
    WrittenPlace place;
    const char *text;
};

// Windows gives a drive's root as "E:\", Linux a mount folder.
const NoticeCase noticeCases[] = {
    {"Windows, a named card",
     {"E:\\", "E:\\", "CAMERA", true},
     "usercfg.txt and Save Config.txt are on CAMERA (E:). You can take the card out."},
    {"Windows, a folder on a named card",
     {"E:\\Settings\\Cam", "E:\\", "CAMERA", true},
     "usercfg.txt and Save Config.txt are in the folder Settings\\Cam on CAMERA (E:). You can take the card out."},
    {"Windows, a card without a name",
     {"E:\\", "E:\\", "", true},
     "usercfg.txt and Save Config.txt are on drive E:. You can take the card out."},
    {"Windows, a folder on a card without a name",
     {R"(E:\Settings\)", R"(E:\)", "", true},
     "usercfg.txt and Save Config.txt are in the folder Settings on drive E:. You can take the card out."},
    {"Windows, a fixed disk",
     {R"(C:\Users\me\Downloads)", R"(C:\)", "Windows", false},
     R"(usercfg.txt and Save Config.txt are in C:\Users\me\Downloads.)"},
    {"Linux, a named card",
     {"/media/me/MY CAMERA", "/media/me/MY CAMERA", "MY CAMERA", true},
     "usercfg.txt and Save Config.txt are on MY CAMERA. You can take the card out."},
    {"Linux, a folder on a named card",
     {"/media/me/CAMERA/DCIM/Settings", "/media/me/CAMERA", "CAMERA", true},
     "usercfg.txt and Save Config.txt are in the folder DCIM/Settings on CAMERA. You can take the card out."},
    {"Linux, a card without a name",
     {"/media/me/3A4B-1C2D", "/media/me/3A4B-1C2D", "", true},
     "usercfg.txt and Save Config.txt are in /media/me/3A4B-1C2D. You can take the card out."},
    {"Linux, a named fixed disk",
     {"/home/me/camera", "/", "debian", false},
     "usercfg.txt and Save Config.txt are in /home/me/camera."},
    // A root that only begins the folder's name is not its volume's.
    {"Linux, a card beside another",
     {"/media/me/CARD2", "/media/me/CARD", "CARD", true},
     "usercfg.txt and Save Config.txt are in /media/me/CARD2. You can take the card out."},
};

TEST(WrittenNotice, NamesTheCardOrTheFolder)
{
    for (const NoticeCase &row : noticeCases)
        EXPECT_EQ(WrittenNoticeText(row.place), row.text) << row.what;
}

} // namespace
