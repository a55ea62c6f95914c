#!/usr/bin/env bash
# The publisher's signing of update packages (OpenSSL).
#
#   sign-release.sh keygen BASE          makes a key pair: BASE.key (private,
#                                        keep it off the server) and BASE.pub
#   sign-release.sh ini-key BASE.pub     prints the value of [Update] PublicKey
#   sign-release.sh sign BASE.key ZIP    writes the detached signature ZIP.sig
#   sign-release.sh verify BASE.pub ZIP  checks ZIP.sig as the tool does
#
# The signature is RSA PKCS #1 v1.5 over SHA-256 of the package's bytes; the
# tool's configuration holds the public key as base64 of its DER
# SubjectPublicKeyInfo.
set -euo pipefail
KEY_BITS=3072

usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ $# -ge 2 ] || usage

case $1 in
  keygen)
    [ $# -eq 2 ] || usage
    [ ! -e "$2.key" ] || { echo "sign-release.sh: $2.key exists; not replaced" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm RSA -pkeyopt "rsa_keygen_bits:$KEY_BITS" -out "$2.key" 2>/dev/null)
    openssl pkey -in "$2.key" -pubout -out "$2.pub"
    ;;
  ini-key)
    [ $# -eq 2 ] || usage
    openssl pkey -pubin -in "$2" -outform DER | openssl base64 -A
    echo
    ;;
  sign)
    [ $# -eq 3 ] || usage
    openssl dgst -sha256 -sign "$2" -out "$3.sig" "$3"
    ;;
  verify)
    [ $# -eq 3 ] || usage
    openssl dgst -sha256 -verify "$2" -signature "$3.sig" "$3"
    ;;
  *)
    usage
    ;;
esac
