#!/usr/bin/env python3
"""make_zip.py FOLDER ZIP: packs the files under FOLDER into ZIP, named relative to FOLDER.

The same files give the same bytes: the entries in name order, each with the time
SOURCE_DATE_EPOCH (clamped to the zip format's first year, 1980) and the permissions
rw-r--r-- (rwxr-xr-x for .exe and .dll), deflated at level 9, no extra fields.
"""
import os
import sys
import time
import zipfile


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: make_zip.py FOLDER ZIP", file=sys.stderr)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # 1980-01-01 at the earliest
    names = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            names.append(os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/"))
    names.sort()
    partial = out + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        folders = sorted({"/".join(n.split("/")[:i]) + "/" for n in names for i in range(1, n.count("/") + 1)})
        for name in folders:
            info = zipfile.ZipInfo(name, stamp)
            info.external_attr = (0o40755 << 16) | 0x10
            info.create_system = 3
            archive.writestr(info, b"")
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            mode = 0o755 if name.lower().endswith((".exe", ".dll")) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.create_system = 3
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
