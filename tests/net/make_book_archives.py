#!/usr/bin/env python3
"""Makes the book archives the book download tests serve, in folder argv[1].

three.bhd.zip / three.bda.zip: three books (header A, B, C with data a, B, C:
names pair ignoring case) and a header D without data.
hostile.bhd.zip / hostile.bda.zip: one good book among entries whose names
try to leave the folder or name a device.
The contents are those book_content() gives, so the tests can rebuild them.
"""
import os
import sys
import zipfile

DATE = (2021, 3, 4, 5, 6, 8)


def book_content(kind, name, size):
    """Bytes that tell books and their parts apart: kind is 'header' or 'data'."""
    seed = ('%s:%s;' % (kind, name)).encode('ascii')
    return (seed * (size // len(seed) + 1))[:size]


def archive(path, entries):
    with zipfile.ZipFile(path, 'w') as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    archive(os.path.join(folder, 'three.bhd.zip'),
            [(n + '.bhd', book_content('header', n, 700)) for n in ('A', 'B', 'C', 'D')])
    archive(os.path.join(folder, 'three.bda.zip'),
            [(n + '.bda', book_content('data', n, 5000 + 1000 * i)) for i, n in enumerate(('a', 'B', 'C'))])
    hostile_headers = ['Good.bhd', '../Evil.bhd', 'sub/../../Evil.bhd', 'C:/Evil.bhd', '/Evil.bhd', 'CON.bhd',
                       'Evil.bhd:stream']
    hostile_data = ['Good.bda', '../Evil.bda', 'sub/../../Evil.bda', 'C:/Evil.bda', '/Evil.bda', 'nul.bda',
                    'Evil?.bda']
    archive(os.path.join(folder, 'hostile.bhd.zip'), [(n, book_content('header', 'Good', 700)) for n in hostile_headers])
    archive(os.path.join(folder, 'hostile.bda.zip'), [(n, book_content('data', 'Good', 3000)) for n in hostile_data])


if __name__ == '__main__':
    main()
