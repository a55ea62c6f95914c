#pragma once
// A folder link for the tests of the folder walks. Wine cannot make one from
// a Windows program (its junction and symbolic-link calls do nothing), but it
// reports a host symbolic link as a folder with the reparse-point attribute,
// as Windows reports a junction: the link is made by the host's "ln",
// which Wine starts like any program.
#include <string>

// Makes `link` (a path that does not exist yet) a link to the folder
// `target`; false when no link could be made.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
