// A folder's place as Linux tells it: the mount it is on and the label
// udev links to its device, on a real tmpfs in a mount namespace of the
// test's own, with a /dev of its own holding the label's link.

#include "workingfolder.h"
#include "writtennotice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using PlaceOfTest = InTemporaryFolder;

TEST_F(PlaceOfTest, NamesTheMountAndTheLabelOfItsDevice)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the volume is a tmpfs, which only root may mount";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of our own here: " << std::strerror(errno);
    // mountinfo writes the blank as \040, udev's link name as \x20.
    const std::string card = Path() + "/MY CARD";
    ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
    ASSERT_EQ(::mount("tmpfs", card.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir((card + "/Settings").c_str(), 0755), 0);
    struct stat volume
    {
    };
    ASSERT_EQ(::stat(card.c_str(), &volume), 0);

    const WrittenPlace unlabelled = PlaceOf(card + "/Settings");
    ASSERT_EQ(::mount("tmpfs", "/dev", "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    const bool made =
        std::filesystem::create_directories("/dev/disk/by-label") &&
        ::mknod("/dev/sdz1", S_IFBLK | 0600, volume.st_dev) == 0 &&
        ::mknod("/dev/sdz2", S_IFBLK | 0600, makedev(major(volume.st_dev), minor(volume.st_dev) + 1)) == 0 &&
        ::symlink("../../sdz2", "/dev/disk/by-label/OTHER") == 0 &&
        ::symlink("../../sdz1", "/dev/disk/by-label/MY\\x20CARD") == 0;
    const WrittenPlace labelled = PlaceOf(card + "/Settings");
    ::umount2("/dev", MNT_DETACH);
    ::umount2(card.c_str(), MNT_DETACH);
    ASSERT_TRUE(made) << std::strerror(errno);

    EXPECT_EQ(unlabelled.folder, card + "/Settings");
    EXPECT_EQ(unlabelled.root, card);
    EXPECT_EQ(unlabelled.label, "");
    EXPECT_EQ(labelled.root, card);
    EXPECT_EQ(labelled.label, "MY CARD");
    // A tmpfs has no disk to take out.
    EXPECT_FALSE(labelled.removable);
}

} // namespace
