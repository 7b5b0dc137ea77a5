#!/usr/bin/python3
"""Reads an exFAT card image on its own, as a camera would, and refuses what
a careful reader must refuse: a boot region whose checksum fails, an entry
set whose checksum or name hash fails or that ends early, a cluster chain
that leaves the card or runs in a loop. Every folder is walked.

  exfat-read.py IMAGE          the names in the root folder, one a line
  exfat-read.py IMAGE NAME     the bytes of the root folder's file NAME

Exits 1 with the reason on stderr where the card cannot be read."""

import struct
import sys


class Unreadable(Exception):
    pass


def entry_checksum(entries):
    total = 0
    for i, byte in enumerate(entries):
        if i in (2, 3):  # the checksum's own field
            continue
        total = (((total & 1) << 15) | (total >> 1)) + byte & 0xFFFF
    return total


def name_hash(name):
    total = 0
    for byte in name.upper().encode("utf-16-le"):
        total = (((total & 1) << 15) | (total >> 1)) + byte & 0xFFFF
    return total


class Card:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        boot = self.data[:512]
        if boot[3:11] != b"EXFAT   ":
            raise Unreadable("no exFAT boot sector")
        self.sector = 1 << boot[108]
        self.cluster = self.sector << boot[109]
        (self.fat_offset,) = struct.unpack_from("<I", boot, 80)
        self.heap_offset, self.clusters, self.root = struct.unpack_from("<III", boot, 88)
        self.check_boot_region()

    def check_boot_region(self):
        total = 0
        for i, byte in enumerate(self.data[: 11 * self.sector]):
            if i in (106, 107, 112):  # volume flags and percent in use
                continue
            total = (((total & 1) << 31) | (total >> 1)) + byte & 0xFFFFFFFF
        stored = self.data[11 * self.sector : 12 * self.sector]
        if stored != struct.pack("<I", total) * (self.sector // 4):
            raise Unreadable("the boot region's checksum fails")

    def fat(self, cluster):
        (value,) = struct.unpack_from("<I", self.data, self.fat_offset * self.sector + 4 * cluster)
        return value

    def chain(self, first, length, contiguous):
        """The clusters of a stream of LENGTH bytes from cluster FIRST; of
        the whole chain where LENGTH is None."""
        if length == 0:
            return []
        count = -(-length // self.cluster) if length is not None else None
        if contiguous:
            clusters = list(range(first, first + count))
        else:
            clusters, cluster = [], first
            while cluster != 0xFFFFFFFF and len(clusters) <= self.clusters:
                clusters.append(cluster)
                cluster = self.fat(cluster)
            if len(clusters) > self.clusters:
                raise Unreadable(f"the cluster chain from {first} runs in a loop")
            if count is not None and len(clusters) < count:
                raise Unreadable(f"the cluster chain from {first} ends early")
        for cluster in clusters:
            if not 2 <= cluster < self.clusters + 2:
                raise Unreadable(f"cluster {cluster} lies off the card")
        return clusters

    def read(self, first, length, contiguous):
        parts = []
        for cluster in self.chain(first, length, contiguous):
            start = (self.heap_offset * self.sector) + (cluster - 2) * self.cluster
            parts.append(self.data[start : start + self.cluster])
        return b"".join(parts)[:length]

    def folder(self, first, length, contiguous):
        """The files and folders in a folder: name -> (is a folder, first
        cluster, valid length, length, contiguous)."""
        if length is None:  # the root folder: its chain says its length
            length = len(self.chain(first, None, False)) * self.cluster
        raw = self.read(first, length, contiguous)
        found = {}
        i = 0
        while i < len(raw) and raw[i] != 0x00:
            kind = raw[i]
            if kind != 0x85:  # not a file's entry set: the bitmap, label, a deleted entry...
                i += 32
                continue
            count = raw[i + 1]
            entries = raw[i : i + 32 * (count + 1)]
            if count < 2 or len(entries) < 32 * (count + 1):
                raise Unreadable(f"the entry set at {i} ends early")
            (stored,) = struct.unpack_from("<H", entries, 2)
            if entry_checksum(entries) != stored:
                raise Unreadable(f"the entry set at {i} fails its checksum")
            (attributes,) = struct.unpack_from("<H", entries, 4)
            stream = entries[32:64]
            if stream[0] != 0xC0:
                raise Unreadable(f"the entry set at {i} has no stream entry")
            flags, name_length = stream[1], stream[3]
            (hash_stored,) = struct.unpack_from("<H", stream, 4)
            (valid,) = struct.unpack_from("<Q", stream, 8)
            first_cluster, data_length = struct.unpack_from("<IQ", stream, 20)
            name = b""
            for n in range(2, count + 1):
                part = entries[32 * n : 32 * (n + 1)]
                if part[0] == 0xC1:
                    name += part[2:32]
            name = name[: 2 * name_length].decode("utf-16-le")
            if len(name) != name_length or name_hash(name) != hash_stored:
                raise Unreadable(f"the entry set at {i} fails its name hash")
            found[name] = (attributes & 0x10 != 0, first_cluster, valid, data_length, flags & 2 != 0)
            i += 32 * (count + 1)
        for name, (is_folder, first_cluster, valid, data_length, contiguous) in found.items():
            if is_folder:
                self.folder(first_cluster, data_length, contiguous)
            elif data_length:
                self.chain(first_cluster, data_length, contiguous)
        return found

    def file(self, name):
        found = self.folder(self.root, None, False)
        if name not in found or found[name][0]:
            raise Unreadable(f"no file {name}")
        _, first, valid, length, contiguous = found[name]
        return self.read(first, valid, contiguous) + bytes(length - valid)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    try:
        card = Card(sys.argv[1])
        if len(sys.argv) == 2:
            for name in sorted(card.folder(card.root, None, False)):
                print(name)
        else:
            sys.stdout.buffer.write(card.file(sys.argv[2]))
    except Unreadable as e:
        print(f"exfat-read: {e}", file=sys.stderr)
        sys.exit(1)


main()
