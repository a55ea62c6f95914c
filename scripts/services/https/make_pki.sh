#!/usr/bin/env bash
# Makes the test PKI in folder $1: a test CA, a server certificate for
# DNS:localhost, a client certificate as PKCS#12 (password $2), and a
# "stranger" client certificate from a CA the servers do not trust, for the
# same key pair as the client certificate: Wine's PFXImportCertStore puts
# every imported key into the one default key container of the user, so an
# import of one file replaces the key that an import of the other, by a test
# running at the same time in the same prefix, still points to (its TLS then
# fails with "The certificate and the given key do not match"). With one
# key, whichever import comes last leaves the key both certificates hold.
# tests/wine/PfxKeyContainerCheck shows the Wine behaviour.
set -euo pipefail
dir=$1 password=$2
mkdir -p "$dir" && cd "$dir"
quiet() { "$@" >/dev/null 2>&1; }

make_ca() {  # name subject
  quiet openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -keyout "$1.key" -out "$1.pem" \
    -subj "$2" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
}
# Wine's TLS cannot sign with a client key whose private exponent or CRT
# values are shorter than the usual 256 and 128 bytes (about one key in
# 256 has a leading zero there): such a key is made again.
full_length_key() {  # key file
  openssl rsa -in "$1" -text -noout 2>/dev/null | python3 -c '
import re, sys
values, name = {}, None
for line in sys.stdin:
    start = re.match(r"(\w+):", line)
    if start:
        name = start.group(1)
        values[name] = ""
    elif name and line.startswith("    "):
        values[name] += line.strip().replace(":", "")
length = {"privateExponent": 256, "prime1": 128, "prime2": 128, "exponent1": 128, "exponent2": 128, "coefficient": 128}
sys.exit(any(len(bytes.fromhex(values.get(k, "")).lstrip(b"\0")) != n for k, n in length.items()))'
}
make_leaf() {  # name subject ca extensions-file [key of another leaf]
  if [ -n "${5:-}" ]; then
    cp "$5.key" "$1.key"
  else
    until quiet openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1.key" && full_length_key "$1.key"; do :; done
  fi
  quiet openssl req -new -key "$1.key" -out "$1.csr" -subj "$2"
  quiet openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -CAcreateserial -days 3650 \
    -out "$1.pem" -extfile "$4"
  rm -f "$1.csr"
}

make_ca ca "/CN=VYR3 Test CA"
make_ca stranger-ca "/CN=VYR3 Stranger CA"
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' > server.ext
printf 'extendedKeyUsage=clientAuth\n' > client.ext
make_leaf server "/CN=localhost" ca server.ext
make_leaf client "/CN=VYR3 Test Client" ca client.ext
make_leaf stranger "/CN=VYR3 Stranger" stranger-ca client.ext client
# The CA goes into the file as in the shipped one, so the client must pick
# the certificate that has a private key.
quiet openssl pkcs12 -export -inkey client.key -in client.pem -certfile ca.pem -out client.p12 -passout "pass:$password"
quiet openssl pkcs12 -export -inkey stranger.key -in stranger.pem -out stranger.p12 -passout "pass:$password"
touch ready
