#!/usr/bin/env python3
"""Writes a .reg file that adds a CA certificate (PEM, argv[1]) to the
user's root store of a Wine prefix: the registry form of a system store
entry is the certificate's property blob under its SHA-1 thumbprint. The
user's store, because Wine 10 drops every machine root the host lacks each
time it reads the root store; both Wines trust the user's roots."""
import hashlib
import ssl
import struct
import sys

der = ssl.PEM_cert_to_DER_cert(open(sys.argv[1]).read())
thumbprint = hashlib.sha1(der).hexdigest().upper()
# One serialized property: CERT_CERT_PROP_ID (32), a reserved 1, the length.
blob = struct.pack('<III', 32, 1, len(der)) + der
hex_bytes = ','.join('%02x' % b for b in blob)
with open(sys.argv[2], 'w', encoding='utf-16') as out:
    out.write('Windows Registry Editor Version 5.00\r\n\r\n')
    out.write('[HKEY_CURRENT_USER\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\%s]\r\n' % thumbprint)
    out.write('"Blob"=hex:%s\r\n' % hex_bytes)
print(thumbprint)
