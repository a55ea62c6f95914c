/*
 * Builds what a download server offers one test: book files in a served folder, a text list naming
 * them, and a version file. The Add methods put the files in place first and then record a line in
 * memory, while a missing book gets the line alone. Nothing of the list reaches the disk until
 * Publish, so it has to follow the additions it should show.
 */
#include "Catalogue.h"

#include <windows.h>

#include <cstdint>

#include "ScratchFolder.h"
#include "Utf8.h"

namespace {

constexpr wchar_t kThrottledPrefix[] = L"throttled/";

unsigned long long FileSize(const std::wstring& path)
{
    // A file that cannot be examined counts as 0 bytes, the same as an empty one.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

std::string BookBytes(const std::string& seed, size_t size)
{
    uint64_t state = 1469598103934665603ull;
    for (unsigned char c : seed) state = (state ^ c) * 1099511628211ull;
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The top byte is used because the low bits of such a multiply-and-add sequence repeat
        // after short periods.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        bytes[i] = static_cast<char>(state >> 56);
    }
    return bytes;
}

Catalogue::Catalogue(const std::wstring& model) : m_model(model)
{
}

std::wstring Catalogue::AddPlainBook(const std::wstring& name, const std::wstring& displayPath, const std::string& header,
                             const std::string& data, Speed speed)
{
    // A failed write returns before List, so the catalogue gets no line for a book it could not
    // store.
    if (!WriteFileBytes(File(name + L".bhd"), header) || !WriteFileBytes(File(name + L".bda"), data)) return {};
    // The URL path loses its leading slash here, and the throttled prefix goes in front of the
    // folder, not between folder and name.
    const std::wstring serverName =
        (speed == Speed::Throttled ? kThrottledPrefix : L"") + m_served.UrlPath().substr(1) + name;
    List(serverName, header.size() + data.size(), displayPath);
    return serverName;
}

bool Catalogue::AddZippedBook(const std::wstring& name, const std::wstring& displayPath,
                              const std::wstring& headerArchive, const std::wstring& dataArchive)
{
    const std::wstring header = File(name + L".bhd.zip");
    const std::wstring data = File(name + L".bda.zip");
    if (!::CopyFileW(headerArchive.c_str(), header.c_str(), FALSE) || !::CopyFileW(dataArchive.c_str(), data.c_str(), FALSE))
        return false;
    // The listed name ends in .zip although no file of that name is stored; the size is the sum of
    // both archives as compressed.
    List(m_served.UrlPath().substr(1) + name + L".zip", FileSize(header) + FileSize(data), displayPath);
    return true;
}

void Catalogue::ListMissingBook(const std::wstring& name, const std::wstring& displayPath, size_t size)
{
    List(m_served.UrlPath().substr(1) + name, size, displayPath);
}

void Catalogue::List(const std::wstring& serverName, unsigned long long size, const std::wstring& displayPath)
{
    m_lines.push_back(serverName + L" " + std::to_wstring(size) + L" " + displayPath);
}

bool Catalogue::Publish() const
{
    std::wstring text = L"; server name, size, display path\r\n";
    for (const std::wstring& line : m_lines) text += line + L"\r\n";
    // The list starts with a UTF-8 byte order mark. Both files are written anew on a repeated
    // call.
    return WriteFileBytes(File(m_model + L".txt"), "\xEF\xBB\xBF" + Utf8(text)) &&
           WriteFileBytes(File(L"version.ini"), std::string("[General]\r\nVersion=") + kVersion + "\r\n");
}
