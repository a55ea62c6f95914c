#!/usr/bin/env python3
"""Makes the archives the zip fault tests read, in folder argv[1].

oversize.zip: one entry whose data inflates to 10 MB while its headers
announce 1000 bytes.
undersize.zip: one entry whose headers announce 100000 bytes while its data
inflates to 1000, its CRC being that of those 1000 bytes.
case.bhd.zip / case.bda.zip: books whose header and data names differ in
letter case, extensions included: Upper.BHD with UPPER.bda, twin.bhd with
TWIN.BDA.
"""
import os
import struct
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'net'))
from make_book_archives import archive, book_content  # noqa: E402


def announce_size(path, size):
    """Writes `size` as the uncompressed size into the local and central
    headers of a one-entry archive."""
    with open(path, 'rb') as f:
        content = bytearray(f.read())
    local = content.index(b'PK\x03\x04')
    struct.pack_into('<I', content, local + 22, size)
    central = content.index(b'PK\x01\x02')
    struct.pack_into('<I', content, central + 24, size)
    with open(path, 'wb') as f:
        f.write(bytes(content))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    oversize = os.path.join(out, 'oversize.zip')
    archive(oversize, [('big.bda', bytes(10 << 20))])
    announce_size(oversize, 1000)
    undersize = os.path.join(out, 'undersize.zip')
    archive(undersize, [('short.bda', book_content('data', 'short', 1000))])
    announce_size(undersize, 100000)
    archive(os.path.join(out, 'case.bhd.zip'),
            [('Upper.BHD', book_content('header', 'Upper', 700)), ('twin.bhd', book_content('header', 'twin', 700))])
    archive(os.path.join(out, 'case.bda.zip'),
            [('UPPER.bda', book_content('data', 'UPPER', 4000)), ('TWIN.BDA', book_content('data', 'TWIN', 5000))])


if __name__ == '__main__':
    main()
