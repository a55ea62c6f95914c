#pragma once
// Folder-backed removable drives, defined and removed live through Wine's
// mount manager, as its configuration tool does. Defining a drive sends no
// device-change notification; a test sends its own.
#include <string>

class RemovableDrive {
public:
    // Makes folder appear as the removable drive letter (A..Z).
    RemovableDrive(wchar_t letter, const std::wstring& folder);
    ~RemovableDrive();
    RemovableDrive(const RemovableDrive&) = delete;
    RemovableDrive& operator=(const RemovableDrive&) = delete;

    bool IsDefined() const { return m_defined; }
    wchar_t Letter() const { return m_letter; }
    // "X:\"
    std::wstring Root() const { return std::wstring{m_letter, L':', L'\\'}; }
    // Takes the drive away (as pulling the stick out would); true when gone.
    bool Remove();

private:
    wchar_t m_letter;
    bool m_defined = false;
};

// Takes any drive of that letter away, whoever defined it (as pulling a
// stick out would); true when the mount manager did.
bool RemoveDriveLetter(wchar_t letter);

// The highest letter at or below `from` that names no drive; 0 when none.
wchar_t FreeDriveLetter(wchar_t from = L'Y');
