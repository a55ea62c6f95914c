#pragma once
// One update of the tool's folder, all or nothing: claim the unpacked package,
// wait for the tool to end, stage the settings, swap, try the new version,
// and keep it or put the old one back.
#include <string>

// `source`: the unpack folder; `toolFolder`: the installed tool.
void RunUpdate(const std::wstring& source, const std::wstring& toolFolder);
