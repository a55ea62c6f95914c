/*
 * Decides whether a package was signed with the private half of the configured key. ImportKey
 * turns the base64 text into a provider and key handle, and both public functions start there, so
 * they judge a key by the same rules. VerifyPackageSignature then loads the signature, hashes the
 * package in chunks and lets the platform compare the two. The first step that fails decides the
 * verdict, and kValid needs all of them to succeed.
 */
#include "tool/update/PackageSignature.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/win/UniqueHandle.h"

namespace {

// Smaller keys no longer protect a program's updates.
constexpr DWORD kMinimumKeyBits = 2048;
// A signature is as long as the key's modulus; larger files are none.
constexpr DWORD kLargestSignatureBytes = 2048;
constexpr DWORD kHashChunkBytes = 64 * 1024;

// CryptoAPI handles are plain integers with zero as the empty value, unlike file handles, so each
// kind gets its own traits with its own release call.
struct CryptProviderTraits {
    static HCRYPTPROV Invalid() { return 0; }
    static bool IsValid(HCRYPTPROV h) { return h != 0; }
    static void Close(HCRYPTPROV h) { ::CryptReleaseContext(h, 0); }
};
struct CryptKeyTraits {
    static HCRYPTKEY Invalid() { return 0; }
    static bool IsValid(HCRYPTKEY h) { return h != 0; }
    static void Close(HCRYPTKEY h) { ::CryptDestroyKey(h); }
};
struct CryptHashTraits {
    static HCRYPTHASH Invalid() { return 0; }
    static bool IsValid(HCRYPTHASH h) { return h != 0; }
    static void Close(HCRYPTHASH h) { ::CryptDestroyHash(h); }
};
using UniqueCryptProvider = UniqueHandle<HCRYPTPROV, CryptProviderTraits>;
using UniqueCryptKey = UniqueHandle<HCRYPTKEY, CryptKeyTraits>;
using UniqueCryptHash = UniqueHandle<HCRYPTHASH, CryptHashTraits>;

// The publisher's key, imported into a provider that knows SHA-256.
struct PublisherKey {
    // The provider must stay declared before the key: members are destroyed in reverse order, so
    // the key is destroyed while its provider is still held.
    UniqueCryptProvider provider;
    UniqueCryptKey key;
    DWORD bits = 0;
};

// The first call only measures and the second fills the buffer, after which size holds the bytes
// really written. Text that cannot be decoded gives an empty vector, which ImportKey reports as an
// unusable key.
std::vector<BYTE> FromBase64(const std::wstring& text)
{
    DWORD size = 0;
    if (!::CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                                nullptr, nullptr))
        return {};
    std::vector<BYTE> bytes(size);
    if (!::CryptStringToBinaryW(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, bytes.data(),
                                &size, nullptr, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

// Fills imported step by step and may leave it partly filled on failure, so its handles are for
// use only after kValid.
SignatureVerdict ImportKey(const std::wstring& publicKey, PublisherKey& imported)
{
    if (publicKey.empty()) return SignatureVerdict::kNoKey;
    const std::vector<BYTE> der = FromBase64(publicKey);
    if (der.empty()) return SignatureVerdict::kUnusableKey;
    UniqueLocalMemory<CERT_PUBLIC_KEY_INFO*> info;
    DWORD infoSize = 0;
    // The decoder allocates the structure itself and info frees it. The algorithm test comes
    // second because it reads that structure, which exists only after a successful decode.
    if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(), static_cast<DWORD>(der.size()),
                               CRYPT_DECODE_ALLOC_FLAG, nullptr, info.put(), &infoSize) ||
        std::strcmp(info.get()->Algorithm.pszObjId, szOID_RSA_RSA) != 0)
        return SignatureVerdict::kUnusableKey;
    // CRYPT_VERIFYCONTEXT opens a provider without a stored key container, which is enough because
    // only a public key is used.
    if (!::CryptAcquireContextW(imported.provider.put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ||
        !::CryptImportPublicKeyInfo(imported.provider.get(), X509_ASN_ENCODING, info.get(), imported.key.put()))
        return SignatureVerdict::kUnusableKey;
    DWORD size = sizeof(imported.bits);
    if (!::CryptGetKeyParam(imported.key.get(), KP_KEYLEN, reinterpret_cast<BYTE*>(&imported.bits), &size, 0) ||
        imported.bits < kMinimumKeyBits)
        return SignatureVerdict::kUnusableKey;
    return SignatureVerdict::kValid;
}

// False when the file cannot be read or is larger than `largest`.
bool ReadSmallFile(const std::wstring& path, DWORD largest, std::vector<BYTE>& bytes)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    // The size is compared as 64 bits before it is narrowed, so a huge file cannot wrap round to a
    // small length.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > largest) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file counts as read and gives no bytes; the caller's length test then turns it
    // away. A short read is a failure.
    return bytes.empty() ||
           (::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

// Feeds the file to the hash in pieces, so memory use does not grow with the package: 150,000
// bytes go in as 65,536, 65,536 and 18,928. Only a successful read of zero bytes, the end of the
// file, returns true; a read error leaves the loop and returns false.
bool HashFile(HCRYPTHASH hash, const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return false;
    std::vector<BYTE> chunk(kHashChunkBytes);
    DWORD read = 0;
    while (::ReadFile(file.get(), chunk.data(), kHashChunkBytes, &read, nullptr)) {
        if (read == 0) return true;
        if (!::CryptHashData(hash, chunk.data(), read, 0)) return false;
    }
    return false;
}

}  // namespace

SignatureVerdict CheckPublisherKey(const std::wstring& publicKey)
{
    PublisherKey imported;
    return ImportKey(publicKey, imported);
}

SignatureVerdict VerifyPackageSignature(const std::wstring& publicKey, const std::wstring& packagePath,
                                        const std::wstring& signaturePath)
{
    PublisherKey imported;
    const SignatureVerdict keyVerdict = ImportKey(publicKey, imported);
    if (keyVerdict != SignatureVerdict::kValid) return keyVerdict;

    if (::GetFileAttributesW(signaturePath.c_str()) == INVALID_FILE_ATTRIBUTES) return SignatureVerdict::kNoSignature;
    std::vector<BYTE> signature;
    // The signature must be exactly as long as the key: 2048 bits need 256 bytes, so 255 or 257
    // are malformed.
    if (!ReadSmallFile(signaturePath, kLargestSignatureBytes, signature) || signature.size() != imported.bits / 8)
        return SignatureVerdict::kMalformedSignature;

    // Declared after imported, so the hash is destroyed before the provider it belongs to. Failing
    // to create it is reported as an unreadable package too.
    UniqueCryptHash hash;
    if (!::CryptCreateHash(imported.provider.get(), CALG_SHA_256, 0, 0, hash.put()) ||
        !HashFile(hash.get(), packagePath))
        return SignatureVerdict::kUnreadablePackage;
    // The platform takes the signature's bytes least significant first.
    std::reverse(signature.begin(), signature.end());
    // This call also finishes the hash, so no data can be added afterwards. Any failure of the
    // call, not just a mismatch, becomes kWrongSignature.
    return ::CryptVerifySignatureW(hash.get(), signature.data(), static_cast<DWORD>(signature.size()),
                                   imported.key.get(), nullptr, 0)
               ? SignatureVerdict::kValid
               : SignatureVerdict::kWrongSignature;
}
