#!/usr/bin/env python3
"""Makes the archives the zip fault tests read, in folder argv[1].

oversize.zip: one entry whose data inflates to 10 MB while its headers
announce 1000 bytes.
undersize.zip: one entry whose headers announce 100000 bytes while its data
inflates to 1000, its CRC being that of those 1000 bytes.
case.bhd.zip / case.bda.zip: books whose header and data names differ in
letter case, extensions included: Upper.BHD with UPPER.bda, twin.bhd with
TWIN.BDA.
folder.bhd.zip / folder.bda.zip: zipping a folder: the pair Inside lies in
the sub-folder Book/, with the folder's own entry.
nopair.bhd.zip / nopair.bda.zip: a header A with a text file, a data file B.
zip64huge.zip: one entry whose zip64 sizes announce 2^50 bytes.
shared.zip: 10,000 entries that all point to one stream, each announcing
100 MB.
deep.zip: an entry 40 folders deep; long.zip: an entry whose name is 1,100
characters long.
bighead.bhd.zip: a header of 2 MiB (the pair's data is in case.bda.zip's
form: bighead.bda.zip).
zeros.bhd.zip / zeros.bda.zip: a book whose data entry inflates to 300 MB of
zero bytes, long enough to be stopped while it unpacks.
"""
import os
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'net'))
from make_book_archives import DATE, archive, book_content  # noqa: E402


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


def local_header(name, crc, compressed, size, method=0, extra=b''):
    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, method, 0, 0x21, crc, compressed, size, len(name),
                       len(extra)) + name + extra


def central_header(name, crc, compressed, size, offset, method=0, extra=b''):
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, method, 0, 0x21, crc, compressed, size, len(name),
                       len(extra), 0, 0, 0, 0, offset) + name + extra


def end_record(entries, central_size, central_offset):
    return struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, entries, entries, central_size, central_offset, 0)


def write_raw(path, data, centrals):
    central = b''.join(centrals)
    with open(path, 'wb') as f:
        f.write(data + central + end_record(len(centrals), len(central), len(data)))


def zip64_huge(path):
    """A stored entry of 10 bytes whose zip64 sizes announce 2^50 bytes."""
    body = b'0123456789'
    crc = zlib.crc32(body)
    sizes = struct.pack('<HHQQ', 1, 16, 1 << 50, len(body))
    local = local_header(b'huge.bda', crc, 0xFFFFFFFF, 0xFFFFFFFF, extra=sizes)
    central = central_header(b'huge.bda', crc, 0xFFFFFFFF, 0xFFFFFFFF, 0, extra=sizes)
    write_raw(path, local + body, [central])


def shared_stream(path, entries, size):
    """`entries` central records that all point to one deflated stream of
    `size` zero bytes."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    stream = compressor.compress(bytes(size)) + compressor.flush()
    crc = zlib.crc32(bytes(size))
    local = local_header(b'e.bda', crc, len(stream), size, method=8)
    centrals = [central_header(b'e%05d.bda' % i, crc, len(stream), size, 0, method=8) for i in range(entries)]
    write_raw(path, local + stream, centrals)


def zeros_archive(path, name, size):
    """One deflated entry of `size` zero bytes, written piece by piece."""
    info = zipfile.ZipInfo(name, DATE)
    info.compress_type = zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(path, 'w') as z:
        with z.open(info, 'w', force_zip64=True) as entry:
            piece = bytes(1 << 20)
            for _ in range(size >> 20):
                entry.write(piece)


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
    with zipfile.ZipFile(os.path.join(out, 'folder.bhd.zip'), 'w') as z:
        z.writestr(zipfile.ZipInfo('Book/', DATE), b'')
        z.writestr(zipfile.ZipInfo('Book/Inside.bhd', DATE), book_content('header', 'Inside', 700))
    with zipfile.ZipFile(os.path.join(out, 'folder.bda.zip'), 'w') as z:
        z.writestr(zipfile.ZipInfo('Book/', DATE), b'')
        z.writestr(zipfile.ZipInfo('Book/Inside.bda', DATE), book_content('data', 'Inside', 4000))
    archive(os.path.join(out, 'nopair.bhd.zip'),
            [('A.bhd', book_content('header', 'A', 700)), ('readme.txt', b'not a book')])
    archive(os.path.join(out, 'nopair.bda.zip'), [('B.bda', book_content('data', 'B', 4000))])
    zip64_huge(os.path.join(out, 'zip64huge.zip'))
    shared_stream(os.path.join(out, 'shared.zip'), 10000, 100 << 20)
    archive(os.path.join(out, 'deep.zip'), [('d/' * 40 + 'Deep.bda', book_content('data', 'Deep', 100))])
    archive(os.path.join(out, 'long.zip'),
            [('/'.join(['n' * 99] * 11) + '/Long.bda', book_content('data', 'Long', 100))])
    archive(os.path.join(out, 'bighead.bhd.zip'), [('Big.bhd', book_content('header', 'Big', 2 << 20))])
    archive(os.path.join(out, 'bighead.bda.zip'), [('Big.bda', book_content('data', 'Big', 4000))])
    archive(os.path.join(out, 'zeros.bhd.zip'), [('Zeros.bhd', book_content('header', 'Zeros', 700))])
    zeros_archive(os.path.join(out, 'zeros.bda.zip'), 'Zeros.bda', 300 << 20)


if __name__ == '__main__':
    main()
