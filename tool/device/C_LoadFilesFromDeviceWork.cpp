#include "tool/device/C_LoadFilesFromDeviceWork.h"

#include <windows.h>
#include <string>
#include "shared/win/UniqueHandle.h"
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

} // namespace

void C_LoadFilesFromDeviceWork::Execute()
{
    C_ToolContext& context = Context();
    PostStatus(context, kStatusDeviceFilesStarted);
    // Listed on the side: the window copies the whole list at the status.
    C_FileDataMgr list;
    const std::wstring drive{context.Device().DriveLetter(), L':'};
    ListBooks(list, drive + L"/课本点读/");
    ListBooks(list, drive + L"/VYR/");
    context.Store().deviceList.Swap(list);
    PostStatus(context, kStatusDeviceFilesDone);
}
