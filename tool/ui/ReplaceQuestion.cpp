/*
 * Tests every selected record against every device record by bare lower-cased name, so a different
 * folder or extension does not prevent a match.
 */
#include "ReplaceQuestion.h"

#include "tool/device/C_FileDataMgr.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/ui/SearchWords.h"

std::wstring BareLowerName(const std::wstring& displayPath)
{
    return LowerCase(C_FilePath(displayPath).Name());
}

std::wstring FileNameOf(const std::wstring& displayPath)
{
    C_FilePath path(displayPath);
    return path.Name() + path.Extension();
}

ReplaceMatches FindReplaceMatches(const C_FileDataMgr& selection, const C_FileDataMgr& device)
{
    ReplaceMatches matches;
    int number = 0;
    for (size_t s = 0; s < selection.Count(); ++s) {
        const C_FileData& selected = selection.At(s);
        std::wstring name = BareLowerName(selected.DisplayPath());
        for (size_t d = 0; d < device.Count(); ++d) {
            if (BareLowerName(device.At(d).DisplayPath()) != name) continue;
            matches.lines += std::to_wstring(number++) + L" " + name + L"\r\n";
            // A borrowed pointer: the result owns no records.
            matches.selected.push_back(&selected);
        }
    }
    return matches;
}
