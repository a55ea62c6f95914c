#pragma once
// Facts about the Wine a test runs under, for the few checks that must allow
// for a known fault of one Wine. Each fault is pinned by a program in
// tests/wine that shows it on its own.
#include <string>

// Wine's version ("10.0"), or empty when the program does not run on Wine.
std::string WineVersion();

// Wine 10's WinINet reads the browser's proxy settings once per process, at
// its first use, and keeps them (a refresh is a stub there): settings changed
// later in the same process are never seen. Wine 8.0 reads them for every
// InternetOpen, and Windows when told they changed. Pinned by
// tests/wine/WinInetSettingsCheck.cpp.
bool WinInetKeepsTheFirstProxySettings();
