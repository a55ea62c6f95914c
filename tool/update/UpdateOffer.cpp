/*
 * Pure text helpers that decide on an update and derive its package address.
 */
#include "tool/update/UpdateOffer.h"

#include <cwchar>

namespace {
constexpr wchar_t kPackageName[] = L"VYR3DownloadTool.zip";
}

bool IsUpdateOffered(const std::wstring& installedVersion, const std::wstring& offeredVersion,
                     const std::wstring& autoUpdate)
{
    // Equal versions compare as 0, so no offer.
    return installedVersion.compare(offeredVersion) < 0 && std::wcstol(autoUpdate.c_str(), nullptr, 10) != 0;
}

std::wstring PackageUrl(const std::wstring& updatePath)
{
    const size_t slash = updatePath.rfind(L'/');
    // The slash is kept: "a/v.txt" gives "a/"; without one, the bare package name remains.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : updatePath.substr(0, slash + 1);
    return folder + kPackageName;
}
