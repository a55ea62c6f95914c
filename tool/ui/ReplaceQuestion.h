#pragma once
// Which selected books would replace files already on the pen.
#include <string>
#include <vector>

class C_FileData;
class C_FileDataMgr;

struct ReplaceMatches {
    // "%d %s\r\n" per match: a running number from 0 and the lower-cased name.
    std::wstring lines;
    // The selection record of each match; a record matching two files is here twice.
    std::vector<const C_FileData*> selected;
};

// Compares the names (no folder, no extension, ignoring case) of the display
// paths of every selection record with every device record.
ReplaceMatches FindReplaceMatches(const C_FileDataMgr& selection, const C_FileDataMgr& device);

// The file name of a display path, without folder and extension, lower-cased.
std::wstring BareLowerName(const std::wstring& displayPath);
// The file name with its extension.
std::wstring FileNameOf(const std::wstring& displayPath);
