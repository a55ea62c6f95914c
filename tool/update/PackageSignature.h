#pragma once
// Whether an update package is the publisher's: a detached RSA signature
// (PKCS #1 v1.5 over SHA-256, the bytes "openssl dgst -sha256 -sign" writes)
// checked with the platform's crypto against the publisher's public key.
#include <string>

enum class SignatureVerdict {
    kValid,
    kNoKey,               // the configuration holds no key
    kUnusableKey,         // not an RSA key of 2048 bits or more
    kNoSignature,         // the signature file is missing
    kMalformedSignature,  // not a signature of the key's length
    kWrongSignature,      // another key's signature, or the package changed after signing
    kUnreadablePackage,
};

// The key as the configuration holds it: base64 of the DER
// SubjectPublicKeyInfo. kValid when it can check signatures.
SignatureVerdict CheckPublisherKey(const std::wstring& publicKey);

SignatureVerdict VerifyPackageSignature(const std::wstring& publicKey, const std::wstring& packagePath,
                                        const std::wstring& signaturePath);
