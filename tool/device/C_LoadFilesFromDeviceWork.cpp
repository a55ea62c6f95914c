#include "tool/device/C_LoadFilesFromDeviceWork.h"

#include <windows.h>
#include <string>
#include "shared/win/UniqueHandle.h"
#include "tool/device/BookFileWriter.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {

// Appends every entry that matches "*.via" in the folder; a missing folder adds nothing.
void ListBooks(C_FileDataMgr& list, const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(::FindFirstFileW((folder + L"*.via").c_str(), &found));
    if (!search) return;
    do {
        list.AddNew().SetDisplayPath(folder + found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
}

// A write that an earlier run could not finish (the tool ended, or was
// ended, during it) leaves its hidden partial file; no list shows it, so it
// would hold the pen's space for ever. No write runs while the pen is read.
void RemoveLeftoverParts(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(::FindFirstFileW((folder + L"*.via" + kPartialBookSuffix).c_str(), &found));
    if (!search) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring path = folder + found.cFileName;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(search.get(), &found));
}

} // namespace

void C_LoadFilesFromDeviceWork::Execute()
{
    C_ToolContext& context = Context();
    PostStatus(context, kStatusDeviceFilesStarted);
    // Listed on the side: the window copies the whole list at the status.
    C_FileDataMgr list;
    const std::wstring drive{context.Device().DriveLetter(), L':'};
    for (const wchar_t* folder : {L"/课本点读/", L"/VYR/"}) {
        RemoveLeftoverParts(drive + folder);
        ListBooks(list, drive + folder);
    }
    context.Store().deviceList.Swap(list);
    PostStatus(context, kStatusDeviceFilesDone);
}
