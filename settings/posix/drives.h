#pragma once

#include <sys/types.h>

// Whether the block device number device is on a drive that can be taken
// out, by the kernel's account in sysfs: a drive marked removable (a card
// reader, a USB stick), or one behind USB or an SD slot (a card in the
// computer's own reader, mmcblk, is not marked); for a partition, the
// drive it is on. Both the card rule and the written notice ask it.
[[nodiscard]] bool IsRemovableDevice(dev_t device);
