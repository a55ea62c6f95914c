#!/usr/bin/env python3
"""Makes the update package of a whole release for the update tests.

Usage: make_release_package.py <output zip> <program or library>...

Every program and library given, each followed by a tag (bytes after a
Windows image change nothing when it runs, yet tell it from the installed
build), both ini files of version 2.0 and a file in a sub-folder that the
installed tool lacks.
"""
import os
import sys
import zipfile

STAMP = (2024, 5, 17, 10, 30, 0)
TAG = b'\r\nrelease 2.0\r\n'
TOOL_INI = b'[Plugin]\r\nModule=Plugin.dll\r\nConfig=PluginConfig.xml\r\n[General]\r\nVersion=2.0\r\n' \
           b'[Update]\r\nUpdatePath=\r\nAutoUpdate=1\r\n[Certificate]\r\nPassword=\r\n'
FOLIOFETCH_INI = b'[Server]\r\nURL=\r\n'
NOTES = b'a folder new in this version\r\n'


def main():
    out = sys.argv[1]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as archive:
        for path in sys.argv[2:]:
            with open(path, 'rb') as built:
                data = built.read() + TAG
            archive.writestr(zipfile.ZipInfo(os.path.basename(path), STAMP), data, zipfile.ZIP_DEFLATED)
        for name, data in (('VYR3DownloadTool.ini', TOOL_INI), ('Foliofetch.ini', FOLIOFETCH_INI),
                           ('docs/notes.txt', NOTES)):
            archive.writestr(zipfile.ZipInfo(name, STAMP), data, zipfile.ZIP_DEFLATED)


if __name__ == '__main__':
    main()
