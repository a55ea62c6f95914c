#!/usr/bin/env python3
"""Makes zip archives with the zip tools users have (Info-ZIP zip, 7-Zip,
bsdtar, Python's zipfile), in folder argv[1].

content/: the bytes every archive holds, under plain names: header.bin
(a book header), data.bin (a book's data, over a MiB), small.bin.
<tool>.bhd.zip / <tool>.bda.zip: one book per tool, "第一课.bhd" with
header.bin and "第一课.bda" with data.bin, as that tool stores the names:
  infozip   Info-ZIP zip in a UTF-8 locale: UTF-8 names with the UTF-8 flag
  7z        7-Zip: UTF-8 flag
  bsdtar    bsdtar: UTF-8 flag, data descriptors
  python    zipfile: UTF-8 flag
  zip64     zipfile with zip64 forced
  unipath   names in GBK without the flag, each with an Info-ZIP Unicode
            Path field (0x7075) holding the UTF-8 name
Single archives:
  infozip-plain.zip   Info-ZIP, ASCII names with a sub-folder: Lesson.bda
                      (data.bin, deflated), sub/small.bin
  infozip-stored.zip  Info-ZIP, stored: Lesson.bda (data.bin)
  infozip-raw.zip     Info-ZIP in the C.UTF-8 locale, which stores the UTF-8
                      bytes of 第一课.bda without saying so (small.bin)
  bsdtar-stored.zip   bsdtar, stored with data descriptors: 第一课.bda (data.bin)
  bsdtar-gbk.zip      bsdtar writing names in code page 936, no flag:
                      第一课.bda (small.bin)
  unipath-stale.zip   stored name renamed.bda with a Unicode Path field made
                      for another name (small.bin)
Archives the tool cannot read; each holds good.bin (small.bin) and
Lesson.bda (data.bin), in the order the tool chooses:
  infozip-zipcrypto.zip  zip -P (traditional encryption)
  7z-aes.zip             7-Zip AES-256 (method 99)
  7z-deflate64.zip       method 9
  7z-bzip2.zip           method 12
  7z-lzma.zip            method 14
  infozip-bzip2.zip      zip -Z bzip2 (method 12)
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
import zipfile

LESSON = '第一课'
DATE = (2021, 3, 4, 5, 6, 8)


def contents():
    rng = random.Random(16)
    header = b''.join(b'header:%d;' % i for i in range(100))[:700]
    # Text that deflates well, mixed with noise that does not, across many
    # pieces of the unzipper's buffer.
    parts = []
    for i in range(16):
        parts.append(b''.join(b'data:%d:%d;' % (i, j) for j in range(4000)))
        parts.append(rng.randbytes(20000))
    return {'header.bin': header, 'data.bin': b''.join(parts), 'small.bin': b'small entry\n'}


def run(command, cwd, env=None):
    subprocess.run(command, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL)


def stage(work, entries, content):
    """A fresh folder holding each (name, content key) as a file."""
    folder = tempfile.mkdtemp(dir=work)
    for name, key in entries:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(content[key])
        os.utime(path, (1614834368, 1614834368))
    return folder


def utf8_locale(work):
    """Info-ZIP marks UTF-8 names only in a UTF-8 locale it recognises; the
    machine need not have one installed, so one is compiled here."""
    locales = os.path.join(work, 'locales')
    os.makedirs(locales)
    subprocess.run(['localedef', '-i', 'en_US', '-f', 'UTF-8', os.path.join(locales, 'en_US.UTF-8')], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return dict(os.environ, LOCPATH=locales, LC_ALL='en_US.UTF-8')


def infozip(target, folder, names, options=(), env=None):
    run(['zip', '-q', '-X', *options, target, *names], folder, env)


def sevenzip(target, folder, names, options=()):
    run(['7z', 'a', '-tzip', '-bd', *options, target, *names], folder)


def bsdtar(target, folder, names, options=()):
    run(['bsdtar', '--format', 'zip', *options, '-cf', target, *names], folder)


def python_zip(target, entries, content, zip64=False, extra=None):
    with zipfile.ZipFile(target, 'w') as z:
        for name, key in entries:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            with z.open(info, 'w', force_zip64=zip64) as f:
                f.write(content[key])


def unicode_path_field(made_for, name):
    """Info-ZIP Unicode Path extra field: version 1, CRC-32 of the stored
    name it was made for, the UTF-8 name."""
    body = b'\x01' + struct.pack('<I', zlib.crc32(made_for)) + name.encode('utf-8')
    return struct.pack('<HH', 0x7075, len(body)) + body


class RawNameInfo(zipfile.ZipInfo):
    """An entry whose name is stored as the bytes given, without the UTF-8
    flag, as a tool of a legacy code page stores it."""

    def __init__(self, raw, date):
        super().__init__(raw.decode('latin-1'), date)
        self.raw = raw

    def _encodeFilenameFlags(self):
        return self.raw, self.flag_bits


def unicode_path_zip(target, entries, content):
    """Each entry: (stored name bytes, the stored name the field was made
    for, the name the field holds, content key); the field goes into both
    headers."""
    with zipfile.ZipFile(target, 'w') as z:
        for stored, made_for, name, key in entries:
            info = RawNameInfo(stored, DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.extra = unicode_path_field(made_for, name)
            z.writestr(info, content[key])


def check_flags(target, expect_utf8):
    for info in zipfile.ZipFile(target).infolist():
        if bool(info.flag_bits & 0x800) != expect_utf8:
            sys.exit('%s: %s has the UTF-8 flag %s' % (target, info.filename, 'unset' if expect_utf8 else 'set'))


def main():
    out = os.path.abspath(sys.argv[1])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, 'content'))
    content = contents()
    for key, data in content.items():
        with open(os.path.join(out, 'content', key), 'wb') as f:
            f.write(data)
    work = tempfile.mkdtemp()
    try:
        utf8 = utf8_locale(work)
        c_utf8 = dict(os.environ, LC_ALL='C.UTF-8')
        parts = {'bhd': (LESSON + '.bhd', 'header.bin'), 'bda': (LESSON + '.bda', 'data.bin')}
        for kind, (name, key) in parts.items():
            folder = stage(work, [(name, key)], content)
            target = {tool: os.path.join(out, '%s.%s.zip' % (tool, kind))
                      for tool in ('infozip', '7z', 'bsdtar', 'python', 'zip64', 'unipath')}
            infozip(target['infozip'], folder, [name], env=utf8)
            sevenzip(target['7z'], folder, [name])
            bsdtar(target['bsdtar'], folder, [name])
            python_zip(target['python'], [(name, key)], content)
            python_zip(target['zip64'], [(name, key)], content, zip64=True)
            unicode_path_zip(target['unipath'], [(name.encode('gbk'), name.encode('gbk'), name, key)], content)
            for tool in ('infozip', '7z', 'bsdtar', 'python', 'zip64'):
                check_flags(target[tool], True)
            check_flags(target['unipath'], False)

        folder = stage(work, [('Lesson.bda', 'data.bin'), ('sub/small.bin', 'small.bin')], content)
        infozip(os.path.join(out, 'infozip-plain.zip'), folder, ['Lesson.bda', 'sub/small.bin'], env=c_utf8)
        infozip(os.path.join(out, 'infozip-stored.zip'), folder, ['Lesson.bda'], ['-0'], env=c_utf8)
        folder = stage(work, [(LESSON + '.bda', 'small.bin')], content)
        infozip(os.path.join(out, 'infozip-raw.zip'), folder, [LESSON + '.bda'], env=c_utf8)
        check_flags(os.path.join(out, 'infozip-raw.zip'), False)
        bsdtar(os.path.join(out, 'bsdtar-gbk.zip'), folder, [LESSON + '.bda'], ['--options', 'zip:hdrcharset=CP936'])
        check_flags(os.path.join(out, 'bsdtar-gbk.zip'), False)
        folder = stage(work, [(LESSON + '.bda', 'data.bin')], content)
        bsdtar(os.path.join(out, 'bsdtar-stored.zip'), folder, [LESSON + '.bda'],
               ['--options', 'zip:compression=store'])
        unicode_path_zip(os.path.join(out, 'unipath-stale.zip'),
                         [(b'renamed.bda', b'other.bda', 'other.bda', 'small.bin')], content)

        folder = stage(work, [('good.bin', 'small.bin'), ('Lesson.bda', 'data.bin')], content)
        names = ['good.bin', 'Lesson.bda']
        infozip(os.path.join(out, 'infozip-zipcrypto.zip'), folder, names, ['-P', 'secret'], env=c_utf8)
        infozip(os.path.join(out, 'infozip-bzip2.zip'), folder, names, ['-Z', 'bzip2'], env=c_utf8)
        sevenzip(os.path.join(out, '7z-aes.zip'), folder, names, ['-mem=AES256', '-psecret'])
        for method in ('Deflate64', 'BZip2', 'LZMA'):
            sevenzip(os.path.join(out, '7z-%s.zip' % method.lower()), folder, names, ['-mm=' + method])
    finally:
        shutil.rmtree(work)


if __name__ == '__main__':
    main()
