/*
 * Holds the journal as one string and exports its functions, so loaded bundles append to the same
 * text.
 */
#include "Journal.h"

#include <string>

namespace {
std::wstring g_text;
}

extern "C" __declspec(dllexport) void JournalAppend(const wchar_t* line)
{
    g_text += line;
    g_text += L'\n';
}

extern "C" __declspec(dllexport) const wchar_t* JournalText() { return g_text.c_str(); }

extern "C" __declspec(dllexport) void JournalClear() { g_text.clear(); }
