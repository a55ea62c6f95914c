#include "tool/net/download/BookReasons.h"

#include "tool/net/http/FailureReason.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// For a.zip with 3 files and 1 wanted .bhd this gives "'a.zip' 中有 3 个文件，其中 1 个 .bhd 文件".
std::wstring Held(const std::wstring& archive, size_t files, size_t wanted, const wchar_t* extension) {
    return Quoted(archive) + L" 中有 " + std::to_wstring(files) + L" 个文件，其中 " + std::to_wstring(wanted) + L" 个 " +
           extension + L" 文件";
}

}  // namespace

std::wstring NoBookPairReason(const std::wstring& headerArchive, size_t headerArchiveFiles, size_t headerFiles,
                              const std::wstring& dataArchive, size_t dataArchiveFiles, size_t dataFiles) {
    return kReasonPrefix + (L"压缩包中没有成对的 .bhd/.bda 文件（" +
                            Held(headerArchive, headerArchiveFiles, headerFiles, L".bhd") + L"；" +
                            Held(dataArchive, dataArchiveFiles, dataFiles, L".bda") + L"）");
}

std::wstring HeaderTooLargeReason(const std::wstring& name, uint64_t largest) {
    // Shows the limit, not the file's own size, in whole KB rounded down: 65536 gives 64.
    return kReasonPrefix + (L"文件头 " + Quoted(name) + L" 大于 " + std::to_wstring(largest / 1024) +
                            L" KB，不是点读书的文件头");
}

std::wstring UnreadableHeaderReason(const std::wstring& name) {
    return kReasonPrefix + (L"文件头 " + Quoted(name) + L" 是空的或无法读取");
}

std::wstring CancelledBookReason() { return kReasonPrefix + std::wstring(L"下载已取消，这本书没有写入设备"); }

std::wstring PenGoneBookReason() { return kReasonPrefix + std::wstring(L"设备已断开，这本书没有写入设备"); }

std::wstring UnusableServerAddressReason(const std::wstring& url) {
    return kReasonPrefix + (L"服务器地址 " + Quoted(url) + L" 无法解析，请检查 Foliofetch.ini 中 [Server] URL 的设置");
}
