#!/usr/bin/env python3
"""Makes the demo's download server folder and the demo pen's starting book.

make_catalogue.py SERVER_FOLDER PEN_FOLDER MODEL DIST_FOLDER

SERVER_FOLDER receives
  books/<MODEL>.txt        the book list (UTF-8 with byte order mark)
  books/files/...          plain books (name.bhd, name.bda) and zipped books
                           (name.bhd.zip, name.bda.zip holding several pairs)
  update/version.ini       the newest tool version ([General] Version)
  update/VYR3DownloadTool.zip  an update package of DIST_FOLDER's programs
                           (prepare.sh signs it: VYR3DownloadTool.zip.sig)
PEN_FOLDER is emptied (but kept: it may be the mount point of the pen's own
file system) and receives one book (header and data) in its book
folder "VYR", as it lies on a pen.

Prints, as shell assignments, the search word of the scripted round, how
many book files the pen holds once the books it finds are downloaded, and
the search word of a listed book the server does not hold.
"""
import io
import os
import random
import shutil
import sys
import zipfile

HEADER_SIZE = 608
VERSION = '1.0.0'
SEARCH_WORD = '一年级'
MB = 1024 * 1024

# (server name, display path, data size) of plain books.
PLAIN_BOOKS = [
    ('yw1a-01', '语文/一年级/上册/识字', 3 * MB),
    ('yw1a-02', '语文/一年级/上册/拼音', 2 * MB + 300000),
    ('yw1b-01', '语文/一年级/下册/古诗诵读', 2 * MB + 700000),
    ('yw2a-01', '语文/二年级/上册/课文朗读', 4 * MB),
    ('yw2b-01', '语文/二年级/下册/成语故事', 3 * MB + 200000),
    ('sx1-01', '数学/一年级/数一数', 1 * MB + 800000),
    ('sx2-01', '数学/二年级/乘法口诀', 2 * MB),
    ('yy3-01', '英语/三年级/字母歌', 2 * MB + 500000),
    ('yy3-02', '英语/三年级/问候', 1 * MB + 600000),
    ('yy4-01', '英语/四年级/动物', 3 * MB + 100000),
    ('hb-01', '绘本/童话/小红帽', 1 * MB + 200000),
    ('hb-02', '绘本/童话/三只小猪', 1 * MB + 400000),
    ('hb-03', '绘本/寓言/龟兔赛跑', 1 * MB + 100000),
    ('hb-04', '绘本/寓言/守株待兔', 900000),
]

# (server name, display path, [(pair name, data size)]) of zipped books;
# the pen files are named after the pairs. The pair names are ASCII: the tool
# reads entry names in the system's ANSI code page, while Python's zipfile
# stores names outside ASCII in UTF-8.
ZIPPED_BOOKS = [
    ('yw1-unit.zip', '语文/一年级/YW1-Units', [('YW1-Unit1', 1 * MB), ('YW1-Unit2', 1 * MB + 200000),
                                               ('YW1-Unit3', 900000)]),
    ('yy5-unit.zip', '英语/五年级/YY5-Books', [('YY5-Book1', 1 * MB + 500000), ('YY5-Book2', 1 * MB + 300000)]),
    ('gs-set.zip', '国学/三字经/SZJ-Set', [('SZJ-1', 800000), ('SZJ-2', 700000), ('SZJ-3', 900000)]),
    ('gs-poems.zip', '国学/唐诗/TS-300', [('TS-1', 1 * MB), ('TS-2', 1 * MB + 100000)]),
    ('kx-set.zip', '科学/自然/KX-Seasons', [('KX-Spring', 600000), ('KX-Summer', 650000), ('KX-Autumn', 700000),
                                    ('KX-Winter', 750000)]),
    ('kx-space.zip', '科学/宇宙/KX-Solar', [('KX-Sun', 1 * MB), ('KX-Moon', 800000)]),
]

# Listed but not on the server, as after a faulty catalogue upload: the
# round's last search shows how the tool reports a failed book.
MISSING_BOOK = ('hb-05', '绘本/寓言/狐狸和乌鸦', 800000)
MISSING_SEARCH_WORD = '乌鸦'

# The pen already holds this book (a title the demo search also finds, so
# the download asks whether to replace it).
PEN_BOOK = ('yw1a-01', '识字')


def content(rng, size):
    """Book bytes: seeded, so runs agree, and not compressible."""
    return rng.randbytes(size)


def header(name):
    seed = ('VYR3 demo header %s;' % name).encode('utf-8')
    return (seed * (HEADER_SIZE // len(seed) + 1))[:HEADER_SIZE]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def archive(path, entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, (2024, 9, 1, 8, 0, 0)), data, zipfile.ZIP_DEFLATED)
    write(path, buffer.getvalue())
    return len(buffer.getvalue())


def make_server(folder, model):
    rng = random.Random(20240901)
    files = os.path.join(folder, 'books', 'files')
    lines = ['; 演示书单: 服务器名 大小 显示路径']
    for name, display, size in PLAIN_BOOKS:
        write(os.path.join(files, name + '.bhd'), header(name))
        write(os.path.join(files, name + '.bda'), content(rng, size))
        lines.append('books/files/%s %d %s' % (name, HEADER_SIZE + size, display))
    for name, display, pairs in ZIPPED_BOOKS:
        base = os.path.join(files, name[:-len('.zip')])
        size = archive(base + '.bhd.zip', [(pair + '.bhd', header(pair)) for pair, _ in pairs])
        size += archive(base + '.bda.zip', [(pair + '.bda', content(rng, length)) for pair, length in pairs])
        lines.append('books/files/%s %d %s' % (name, size, display))
    name, display, size = MISSING_BOOK
    lines.append('books/files/%s %d %s' % (name, HEADER_SIZE + size, display))
    text = '\r\n'.join(lines) + '\r\n'
    write(os.path.join(folder, 'books', model + '.txt'), b'\xef\xbb\xbf' + text.encode('utf-8'))
    write(os.path.join(folder, 'update', 'version.ini'),
          ('[General]\r\nVersion=%s\r\n' % VERSION).encode('ascii'))


def make_update_package(folder, dist):
    """The installed files themselves: a package an updater could apply."""
    names = [n for n in sorted(os.listdir(dist)) if n.lower().endswith(('.exe', '.dll', '.xml'))]
    archive(os.path.join(folder, 'update', 'VYR3DownloadTool.zip'),
            [(n, open(os.path.join(dist, n), 'rb').read()) for n in names])


def expected_pen_files():
    """Books on the pen after the demo search's books are downloaded."""
    titles = {PEN_BOOK[1]}
    titles.update(d.rsplit('/', 1)[1] for _, d, _ in PLAIN_BOOKS if SEARCH_WORD in d)
    for _, display, pairs in ZIPPED_BOOKS:
        if SEARCH_WORD in display:
            titles.update(pair for pair, _ in pairs)
    return len(titles)


def empty_folder(folder):
    os.makedirs(folder, exist_ok=True)
    for entry in os.scandir(folder):
        if entry.is_dir(follow_symlinks=False):
            shutil.rmtree(entry.path)
        else:
            os.remove(entry.path)


def main():
    folder, pen, model, dist = sys.argv[1:5]
    shutil.rmtree(folder, ignore_errors=True)
    make_server(folder, model)
    make_update_package(folder, dist)
    empty_folder(pen)
    name, title = PEN_BOOK
    size = dict((n, s) for n, _, s in PLAIN_BOOKS)[name]
    write(os.path.join(pen, 'VYR', title + '.via'), header(name) + content(random.Random(name), size // 4))
    print('DEMO_SEARCH=%s' % SEARCH_WORD)
    print('DEMO_MISSING_SEARCH=%s' % MISSING_SEARCH_WORD)
    print('DEMO_PEN_FILES=%d' % expected_pen_files())


if __name__ == '__main__':
    main()
