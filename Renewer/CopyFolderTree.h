#pragma once
#include <string>

// Copies every file and sub-folder of `source` into `destination`, creating
// sub-folders the destination lacks. Stops at the first entry that cannot be
// copied. True when the last entry was copied; false for an empty `source`
// text, a folder that cannot be read or holds nothing, or a failed entry.
bool CopyFolderTree(const std::wstring& source, const std::wstring& destination, bool failIfExists);
