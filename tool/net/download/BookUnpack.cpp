#include "tool/net/download/BookUnpack.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/win/PlainFileName.h"
#include "shared/win/UniqueHandle.h"
#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/zip/CUnzipper.h"
#include "tool/net/zip/UnzipFailureText.h"

namespace {

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// An archive entry is written only when every part of its relative name is plain.
bool IsPlainEntryName(const std::wstring& name) {
    size_t start = 0;
    for (;;) {
        const size_t end = name.find(L'\\', start);
        if (!IsPlainFileName(name.substr(start, end - start))) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

std::wstring WithBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>& bytes) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7fffffff)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
           read == bytes.size();
}

// Full paths of the files directly in folder whose names match pattern.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const wchar_t* pattern) {
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(::FindFirstFileW((folder + L"\\" + pattern).c_str(), &entry));
    if (!find) return paths;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(folder + L"\\" + entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    return paths;
}

std::wstring NamePart(const std::wstring& path) { return C_FilePath(path).Name(); }

// Unpacks archive into folder, keeping sub-folders; entries whose names are
// not plain are left out, the others are written and their paths added to
// `written`. The result says why the archive could not be unpacked.
UnzipFailure UnpackArchive(const std::wstring& archive, const std::wstring& folder,
                           std::vector<std::wstring>& written) {
    CUnzipper unzipper(archive);
    if (!CUnzipper::CreateFolder(folder)) return UnzipFailure(UnzipFault::CannotWrite, folder);
    bool more = unzipper.GetFileCount() > 0 && unzipper.GotoFirstFile();
    if (!more && unzipper.LastFailure().fault == UnzipFault::None) return UnzipFailure(UnzipFault::Damaged);
    while (more) {
        UnzipFileInfo info;
        if (!unzipper.GetFileInfo(info)) break;
        if (!info.folder && IsPlainEntryName(info.name)) {
            if (!unzipper.UnzipFile(folder, false)) break;
            written.push_back(folder + L"\\" + info.name);
        }
        more = unzipper.GotoNextFile();
    }
    return unzipper.LastFailure();
}

}  // namespace

// The data archive and the unpacked data files stay for the next run;
// header files are fetched anew.
Step UnpackBook(DownloadRun& run, const BookFileNames& names) {
    C_FilePath headerPath(names.localHeaderFile);
    headerPath.AppendFolder(headerPath.Name());
    C_FilePath dataPath(names.localDataFile);
    dataPath.AppendFolder(dataPath.Name());
    const std::wstring headerFolder = WithBackslashes(headerPath.FolderPath());
    const std::wstring dataFolder = WithBackslashes(dataPath.FolderPath());
    CUnzipper::CreateFolder(headerFolder);
    CUnzipper::CreateFolder(dataFolder);
    std::vector<std::wstring> unpacked;
    std::wstring archive = names.localHeaderFile;
    UnzipFailure failure = UnpackArchive(archive, headerFolder, unpacked);
    if (failure.fault == UnzipFault::None) {
        archive = names.localDataFile;
        failure = UnpackArchive(archive, dataFolder, unpacked);
    }
    if (failure.fault != UnzipFault::None) {
        // Nothing of a book that failed stays unpacked, and a data archive that
        // cannot be read is fetched anew next time instead of being reused.
        for (const std::wstring& file : unpacked) C_FilePath::DeleteIfExists(file);
        C_FilePath::DeleteIfExists(names.localHeaderFile);
        if (failure.fault != UnzipFault::CannotWrite) C_FilePath::DeleteIfExists(archive);
        const C_FilePath archivePath(archive);
        run.reason = UnzipFailureLine(archivePath.Name() + archivePath.Extension(), failure);
        return Step::Failed;
    }
    if (!run.Check()) return Step::Stopped;

    C_ToolContext& context = run.Context();
    const std::vector<std::wstring> headers = ListFiles(headerFolder, L"*.bhd");
    const std::vector<std::wstring> dataFiles = ListFiles(dataFolder, L"*.bda");
    for (const std::wstring& header : headers) {
        if (!run.Check()) return Step::Stopped;
        const std::wstring name = NamePart(header);
        const auto partner = std::find_if(dataFiles.begin(), dataFiles.end(), [&name](const std::wstring& data) {
            return EqualIgnoringCase(NamePart(data), name);
        });
        std::vector<unsigned char> headerBytes;
        if (partner != dataFiles.end() && ReadWholeFile(header, headerBytes)) {
            C_FileData& book = context.Store().selectionList.AddNew();
            book.SetDisplayPath(NamePart(*partner));
            book.SetHeaderFile(header);
            book.SetDataFile(*partner);
            book.AppendHeaderBytes(headerBytes.data(), headerBytes.size());
            book.SetHeaderDone(true);
            book.SetDataDone(true);
            if (run.WriteToPen(book) == Step::Stopped || !run.Check()) return Step::Stopped;
        }
        C_FilePath::DeleteIfExists(header);
    }
    C_FilePath::DeleteIfExists(names.localHeaderFile);
    return Step::Done;
}
