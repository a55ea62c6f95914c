#pragma once
// The note the updater leaves in the tool's temporary folder when it refused
// a new version and put the old one back; the tool's next start shows it once.
#include <string>

// Writes `line` as the note in `tempFolder`; false when it cannot be written.
bool WriteRefusedVersion(const std::wstring& tempFolder, const std::wstring& line);

// The note in `tempFolder`, which is deleted; empty when there is none.
std::wstring TakeRefusedVersion(const std::wstring& tempFolder);
