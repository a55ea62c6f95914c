// The pen's side of a book download: where a book goes and its write.
#include "tool/device/C_DeviceMgr.h"

#include <windows.h>
#include "tool/device/BookFileWriter.h"
#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/C_FilePath.h"

namespace {

constexpr wchar_t kBookFolder[] = L"/课本点读/";
constexpr wchar_t kFallbackBookFolder[] = L"/VYR/";
constexpr wchar_t kBookExtension[] = L".via";

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::wstring C_DeviceMgr::BookPath(const std::wstring& sourcePath) const
{
    C_FilePath source(sourcePath);
    const std::wstring drive{m_driveLetter, L':'};
    const std::wstring folder = IsFolder(drive + kBookFolder) ? kBookFolder : kFallbackBookFolder;
    return drive + folder + source.Name() + kBookExtension;
}

C_DeviceMgr::PenWrite C_DeviceMgr::WriteBookToPen(const C_FileData& record, BookCopyBuffer& buffer,
                                                  const std::function<bool()>& stop)
{
    C_ToolContext& context = *m_owner;
    if (!IsPresent()) {
        PostStatus(context, kStatusDeviceGone);
        return PenWrite::PenGone;
    }
    // A zip record stands for its archives; their books are written one by one.
    if (!record.HeaderDone() || !record.DataDone() || record.IsZip()) return PenWrite::Written;
    // A stick that took the letter of the pen pulled out gets nothing.
    if (!IsPresent() || !IsSameVolume()) {
        PostStatus(context, kStatusDeviceGone);
        return PenWrite::PenGone;
    }
    const std::wstring destination = BookPath(record.DataFile());
    PenPresenceCheck presence([this] { return IsPresent(); });
    const BookWriteResult result =
        WriteBookFile(record.HeaderBytes(), record.DataFile(), destination, presence, buffer, stop);
    if (result == BookWriteResult::Written) return PenWrite::Written;
    if (result == BookWriteResult::Stopped) return PenWrite::Stopped;
    // A folder or file that could not be made because the pen went away in
    // the meantime is the pen's going, not a fault of the pen.
    if (result == BookWriteResult::PenGone || !IsPresent()) {
        PostStatus(context, kStatusDeviceGone);
        return PenWrite::PenGone;
    }
    if (result == BookWriteResult::FolderFailed)
        RaiseEvent(context, kEventCreateFolderFailed, C_FilePath(destination).FolderPath());
    else
        RaiseEvent(context, kEventCreateFileFailed, record.DisplayPath());
    return PenWrite::Failed;
}
