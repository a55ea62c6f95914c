#pragma once
// When the tool offers the server's version, and where the package lies.
#include <string>

// Version texts are compared unit by unit, never read as numbers: "1.9" is
// newer than "1.10". AutoUpdate counts by its leading decimal digits; empty,
// "0" or text without digits turns the offer off.
bool IsUpdateOffered(const std::wstring& installedVersion, const std::wstring& offeredVersion,
                     const std::wstring& autoUpdate);

// "VYR3DownloadTool.zip" in the folder of the version file's address.
std::wstring PackageUrl(const std::wstring& updatePath);
