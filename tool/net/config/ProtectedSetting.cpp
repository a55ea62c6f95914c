/*
 * Turns a secret into marked base64 text and back through the Windows data protection calls.
 * ProtectSetting encrypts, encodes and puts the marker in front; UnprotectSetting checks the
 * marker, decodes and decrypts in the reverse order. Buffers from the platform are wiped and
 * released on every way out.
 */
#include "tool/net/config/ProtectedSetting.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace {

// Leaves no copy of the secret behind in freed memory.
struct WipedBytes {
    std::vector<BYTE> bytes;
    ~WipedBytes() { ::SecureZeroMemory(bytes.data(), bytes.size()); }
};

// Owns a buffer the platform allocated with LocalAlloc; it stays null when the call failed, and
// then nothing is released.
struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob()
    {
        if (!blob.pbData) return;
        ::SecureZeroMemory(blob.pbData, blob.cbData);
        ::LocalFree(blob.pbData);
    }
};

const wchar_t kDescription[] = L"VYR3DownloadTool setting";
// In characters, without the terminator: 14 bytes / 2 - 1 = 6 for "dpapi:".
const size_t kMarkerLength = sizeof(kProtectedSettingMarker) / sizeof(wchar_t) - 1;

}  // namespace

bool IsProtectedSetting(const std::wstring& value)
{
    // compare cuts the range to the value's length, so an empty or shorter value is simply
    // unequal.
    return value.compare(0, kMarkerLength, kProtectedSettingMarker) == 0;
}

std::wstring ProtectSetting(const std::wstring& plain)
{
    // The size is in bytes and leaves out the terminator: three characters give 6.
    DATA_BLOB input{static_cast<DWORD>(plain.size() * sizeof(wchar_t)),
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(plain.data()))};
    LocalBlob output;
    if (!::CryptProtectData(&input, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output.blob)) {
        return std::wstring();
    }
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD chars = 0;
    if (!::CryptBinaryToStringW(output.blob.pbData, output.blob.cbData, flags, nullptr, &chars)) {
        return std::wstring();
    }
    std::wstring text(chars, L'\0');
    if (!::CryptBinaryToStringW(output.blob.pbData, output.blob.cbData, flags, &text[0], &chars)) {
        return std::wstring();
    }
    // The first call counted the terminator, the second did not; this drops it from the text.
    text.resize(chars);
    return kProtectedSettingMarker + text;
}

bool UnprotectSetting(const std::wstring& value, std::wstring& plain)
{
    if (!IsProtectedSetting(value)) return false;
    const std::wstring encoded = value.substr(kMarkerLength);
    DWORD size = 0;
    if (!::CryptStringToBinaryW(encoded.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr)) {
        return false;
    }
    WipedBytes cipher;
    cipher.bytes.resize(size);
    if (!::CryptStringToBinaryW(encoded.c_str(), 0, CRYPT_STRING_BASE64, cipher.bytes.data(), &size, nullptr,
                                nullptr)) {
        return false;
    }
    DATA_BLOB input{size, cipher.bytes.data()};
    LocalBlob output;
    if (!::CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &output.blob)) {
        return false;
    }
    // An odd byte count cannot be whole UTF-16 units. `plain` is untouched on every false return.
    if (output.blob.cbData % sizeof(wchar_t) != 0) return false;
    plain.assign(reinterpret_cast<const wchar_t*>(output.blob.pbData), output.blob.cbData / sizeof(wchar_t));
    return true;
}
