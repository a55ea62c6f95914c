#pragma once
// Walks through a folder tree. None of them passes through a link: a
// junction or symbolic link met inside is the link itself, never its target.
#include <string>
#include <vector>

struct TreeEntry {
    std::wstring relativePath;  // below the walked folder, "\" between parts
    bool isFolder = false;
};

// Every file and folder below `folder`, each folder before what it holds.
// False when a folder cannot be read or the tree holds a link.
bool ListFolderTree(const std::wstring& folder, std::vector<TreeEntry>& entries);

// Removes `folder` with everything in it, read-only entries included; a link
// is removed as a link, what it points to stays. True when nothing is left at
// `folder` (also when there was nothing); false for an empty path.
bool DeleteFolderTree(const std::wstring& folder);

// Copies every file and sub-folder of `source` into `destination`, creating
// sub-folders the destination lacks. Stops at the first entry that cannot be
// copied (a link counts as one). True when the last entry was copied; false
// for an empty `source` text, a folder that cannot be read or holds nothing,
// or a failed entry.
bool CopyFolderTree(const std::wstring& source, const std::wstring& destination, bool failIfExists);
