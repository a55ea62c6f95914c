#pragma once
// The signed update packages the build made (make_update_packages.py) and
// the keys that go with them, as [Update] PublicKey holds a key.
#include <string>

#include "ScratchFolder.h"

// The packages folder, for a test program in the tests' own folder.
inline std::wstring UpdatePackagesFolder() { return TestProgramDirectory() + L"update\\packages\\"; }

// A key file of that folder (such as "publisher-key.txt"): one line of base64.
inline std::wstring PublicKeyFixture(const std::wstring& packagesFolder, const wchar_t* name)
{
    const std::string text = ReadFileBytes(packagesFolder + name);
    return std::wstring(text.begin(), text.end());
}
