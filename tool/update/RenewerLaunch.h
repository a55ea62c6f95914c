#pragma once
// Starting the updater that replaces the tool's files once the tool is gone.
#include <string>

// The updater's two arguments, each quoted so that paths with blanks arrive
// whole; backslashes before a closing quote are doubled as the platform's
// argument splitting expects.
std::wstring RenewerParameters(const std::wstring& unpackFolder, const std::wstring& toolFolder);

// Starts "Renewer.exe" from the tool's folder and does not wait for it.
bool StartRenewer(const std::wstring& unpackFolder, const std::wstring& toolFolder);
