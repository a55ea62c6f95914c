#!/usr/bin/env python3
"""Makes the update packages the update check tests serve, and their signatures.

Usage: make_update_packages.py <output folder> <new tool program>
                               <test publisher key base> <sign-release.sh>

  work.zip         a new "VYR3DownloadTool.exe" (a few bytes), readme.txt and
                   extras/notes.txt in a folder the installed tool lacks
  new-version.zip  the same, with the given program as the new tool and a
                   VYR3DownloadTool.ini of version 2.0
  exits-at-once.zip  new-version.zip with a file that makes the new tool end
                   at once, as a version that does not come up
  damaged.zip      work.zip cut in half: its directory is lost
  tampered.zip     work.zip with another tool in it: work.zip.sig no longer fits

Each of the first four gets <name>.sig, signed with the test publisher's
private key (<base>.key) by sign-release.sh, as a publisher signs a release.
Signatures that must be refused, all for work.zip:

  foreign-work.zip.sig   made with a key pair made for this build only
  half-work.zip.sig      the first half of work.zip.sig
  base64-work.zip.sig    work.zip.sig as base64 text
  empty.sig              no bytes

Keys, as [Update] PublicKey holds them (base64 of the DER SubjectPublicKeyInfo):

  publisher-key.txt      the test publisher's
  short-key.txt          an RSA key of 1024 bits
  ec-key.txt             an elliptic-curve key
"""
import base64
import os
import subprocess
import sys
import tempfile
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


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def ini_key(public_pem):
    der = subprocess.run(['openssl', 'pkey', '-pubin', '-in', public_pem, '-outform', 'DER'],
                         check=True, capture_output=True).stdout
    return base64.b64encode(der)


def public_key_of(private_pem):
    return subprocess.run(['openssl', 'pkey', '-in', private_pem, '-pubout', '-outform', 'DER'],
                          check=True, capture_output=True).stdout


def main():
    out, new_tool, publisher, sign_script = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    sign = lambda key, package: subprocess.run(['bash', sign_script, 'sign', key, package], check=True)

    work = os.path.join(out, 'work.zip')
    write_package(work, b'new tool build\r\n')
    write_package(os.path.join(out, 'new-version.zip'), read(new_tool), (('VYR3DownloadTool.ini', NEW_INI),))
    write_package(os.path.join(out, 'exits-at-once.zip'), read(new_tool),
                  (('VYR3DownloadTool.ini', NEW_INI), ('exit-at-once.txt', b'end at once\r\n')))
    write(os.path.join(out, 'damaged.zip'), read(work)[:len(read(work)) // 2])
    write_package(os.path.join(out, 'tampered.zip'), b'another tool build\r\n')
    for name in ('work.zip', 'new-version.zip', 'exits-at-once.zip', 'damaged.zip'):
        sign(publisher + '.key', os.path.join(out, name))
    write(os.path.join(out, 'publisher-key.txt'), ini_key(publisher + '.pub'))

    signature = read(work + '.sig')
    write(os.path.join(out, 'half-work.zip.sig'), signature[:len(signature) // 2])
    write(os.path.join(out, 'base64-work.zip.sig'), base64.b64encode(signature))
    write(os.path.join(out, 'empty.sig'), b'')

    with tempfile.TemporaryDirectory() as scratch:
        foreign = os.path.join(scratch, 'foreign')
        subprocess.run(['bash', sign_script, 'keygen', foreign], check=True)
        copy = os.path.join(scratch, 'work.zip')
        write(copy, read(work))
        sign(foreign + '.key', copy)
        write(os.path.join(out, 'foreign-work.zip.sig'), read(copy + '.sig'))
        for name, args in (('short-key.txt', ['genpkey', '-algorithm', 'RSA', '-pkeyopt', 'rsa_keygen_bits:1024']),
                           ('ec-key.txt', ['genpkey', '-algorithm', 'EC', '-pkeyopt', 'ec_paramgen_curve:P-256'])):
            key = os.path.join(scratch, name + '.pem')
            subprocess.run(['openssl'] + args + ['-out', key], check=True, capture_output=True)
            write(os.path.join(out, name), base64.b64encode(public_key_of(key)))


if __name__ == '__main__':
    main()
