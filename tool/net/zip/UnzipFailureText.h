#pragma once
// The line of the tool's own that tells the user why an archive could not
// be unpacked, in the window's language.
#include <string>

#include "tool/net/zip/CUnzipper.h"

// Empty when the failure names no reason.
std::wstring UnzipFailureLine(const std::wstring& archiveName, const UnzipFailure& failure);
