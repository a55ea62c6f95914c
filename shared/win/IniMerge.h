#pragma once
// The settings rule of an update and a reinstall: the new version's ini file
// is the template (its layout, comments and keys); every key the installed
// file has keeps its installed value, except [General] Version, which comes
// from the new file; keys only the installed file has stay as well, at the end
// of their section. Names of sections and keys compare without regard to
// letter case, as the profile functions read them. The texts are bytes in
// whatever 8-bit encoding both files use (UTF-8 or the ANSI code page); a
// UTF-8 byte order mark of the new file is kept.
#include <string>

std::string MergeIniText(const std::string& packageText, const std::string& installedText);

// Writes the merge of the two files to `outputIni` (which may be
// `installedIni`: the result is written beside it first and then moved over
// it). An installed file that does not exist takes the package file as it is.
// False when a file cannot be read or written; `outputIni` is then unchanged.
bool MergeIniFile(const std::wstring& packageIni, const std::wstring& installedIni, const std::wstring& outputIni);
