#pragma once
// A pen folder on which every write to one file fails, as on a full disk.
// The Windows side cannot make one, so the scripted test server makes it
// on the host (its /fullpen/ answer).
#include <string>

// A fresh folder whose VYR\<fileName> is the host's /dev/full, with a
// trailing backslash; empty when the server could not make it.
std::wstring FullPenFolder(const std::wstring& fileName);
