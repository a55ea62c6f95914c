#!/usr/bin/env python3
"""Makes the update packages the update check tests serve.

Usage: make_update_packages.py <output folder> <new tool program>

  work.zip         a new "VYR3DownloadTool.exe" (a few bytes), readme.txt and
                   extras/notes.txt in a folder the installed tool lacks
  new-version.zip  the same, with the given program as the new tool and a
                   VYR3DownloadTool.ini of version 2.0
  exits-at-once.zip  new-version.zip with a file that makes the new tool end
                   at once, as a version that does not come up
  damaged.zip      work.zip cut in half: its directory is lost
"""
import os
import sys
import zipfile

STAMP = (2024, 5, 17, 10, 30, 0)
README = b'version 2.0\r\n'
NOTES = b'a folder new in this version\r\n'


NEW_INI = b'[Plugin]\r\nModule=Plugin.dll\r\nConfig=PluginConfig.xml\r\n[General]\r\nVersion=2.0\r\n' \
          b'[Update]\r\nUpdatePath=\r\nAutoUpdate=1\r\n'


def write_package(path, tool_bytes, extra=()):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as archive:
        for name, data in (('VYR3DownloadTool.exe', tool_bytes), ('readme.txt', README),
                           ('extras/notes.txt', NOTES)) + tuple(extra):
            archive.writestr(zipfile.ZipInfo(name, STAMP), data, zipfile.ZIP_DEFLATED)


def main():
    out, new_tool = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    write_package(os.path.join(out, 'work.zip'), b'new tool build\r\n')
    with open(new_tool, 'rb') as program:
        tool_bytes = program.read()
    write_package(os.path.join(out, 'new-version.zip'), tool_bytes, (('VYR3DownloadTool.ini', NEW_INI),))
    write_package(os.path.join(out, 'exits-at-once.zip'), tool_bytes,
                  (('VYR3DownloadTool.ini', NEW_INI), ('exit-at-once.txt', b'end at once\r\n')))
    with open(os.path.join(out, 'work.zip'), 'rb') as whole:
        data = whole.read()
    with open(os.path.join(out, 'damaged.zip'), 'wb') as damaged:
        damaged.write(data[:len(data) // 2])


if __name__ == '__main__':
    main()
