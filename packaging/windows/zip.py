"""Packs the Windows zip: zip.py ZIP FOLDER NAME...

Each file NAME of FOLDER under that name (with "/" between folders), in the
order given, so that two builds of one source give the same bytes: every
entry has the time SOURCE_DATE_EPOCH (the last commit's, set by make
release; now when unset), in UTC, mode 644 (755 for the two programs), and
no extra fields, so no owner, time zone or umask of the build gets in.
"""

import os
import sys
import time
import zipfile

DOS_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def main():
    out, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or time.time())
    stamp = time.gmtime(max(epoch, DOS_EPOCH))[:6]
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, stamp)
            entry.create_system = 3  # Unix, so that the mode below holds
            mode = 0o755 if name.endswith((".exe", ".com")) else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(part, out)


if __name__ == "__main__":
    main()
