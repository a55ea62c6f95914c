#!/usr/bin/env python3
"""Makes the zip archives the unzip tests read, in folder argv[1]."""
import os
import random
import sys
import zipfile

DATE = (2020, 5, 17, 10, 30, 44)


def entry(name, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, DATE)
    info.compress_type = method
    return info


def archive(path, entries):
    with zipfile.ZipFile(path, 'w') as z:
        for name, data in entries:
            z.writestr(entry(name), data)


def archive_with_raw_name(path, placeholder, raw_name, data):
    """zipfile stores non-ASCII names as UTF-8; a name in a legacy code page
    is patched in afterwards over an ASCII placeholder of the same length."""
    assert len(placeholder.encode('ascii')) == len(raw_name)
    archive(path, [(placeholder, data)])
    with open(path, 'rb') as f:
        content = f.read()
    with open(path, 'wb') as f:
        f.write(content.replace(placeholder.encode('ascii'), raw_name))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(5)
    big = bytes(rng.randrange(256) for _ in range(100000))
    with open(os.path.join(out, 'big.bda.expected'), 'wb') as f:
        f.write(big)
    archive(os.path.join(out, 'sub.zip'), [
        ('top.bhd', b'top'), ('sub/', b''), ('sub/x.bhd', b'x'), ('sub/deeper/big.bda', big)])
    archive(os.path.join(out, 'folder-only.zip'), [('onlyfolder/', b'')])
    archive(os.path.join(out, 'empty.zip'), [])
    archive(os.path.join(out, 'dotdot.zip'), [('good.bhd', b'g'), ('sub/../../escape.bhd', b'e'), ('after.bhd', b'a')])
    archive(os.path.join(out, 'absolute.zip'), [('/absolute.bhd', b'a')])
    archive(os.path.join(out, 'drive.zip'), [('C:/drive.bhd', b'd')])
    # Names Windows takes for something else, each after a good entry.
    for archive_name, name in [('device.zip', 'CON.txt'), ('device-folder.zip', 'sub/LPT1/x.txt'),
                               ('trailing-dot.zip', 'name.'), ('trailing-blank.zip', 'folder /x.txt'),
                               ('stream.zip', 'x.txt:stream')]:
        archive(os.path.join(out, archive_name), [('good.txt', b'g'), (name, b'bad')])
    archive(os.path.join(out, 'deep-names.zip'), [('good.txt', b'g'), ('d/' * 40 + 'x.bda', b'deep')])
    archive_with_raw_name(os.path.join(out, 'name-936.zip'), 'AAAA/BBBB.bhd', '课本/语文.bhd'.encode('gbk'), b'cn')
    archive_with_raw_name(os.path.join(out, 'name-1252.zip'), 'AAAAAA/AAAAA.bhd', 'Bücher/Übung.bhd'.encode('cp1252'),
                          b'de')
    with open(os.path.join(out, 'sub.zip'), 'rb') as f:
        good = f.read()
    with open(os.path.join(out, 'truncated.zip'), 'wb') as f:
        f.write(good[:len(good) // 2])
    # The big entry's deflated data damaged in its middle.
    damaged = bytearray(good)
    start = good.index(b'sub/deeper/big.bda') + len('sub/deeper/big.bda') + 5000
    for i in range(start, start + 64):
        damaged[i] ^= 0x5A
    with open(os.path.join(out, 'damaged.zip'), 'wb') as f:
        f.write(bytes(damaged))


if __name__ == '__main__':
    main()
