/*
 * Turns the failure an unzipper recorded into one Chinese line for the user. Reason chooses the
 * sentence by fault and fills in the entry, method or sizes, with helpers that shorten or round
 * them; UnzipFailureLine adds the common prefix and the archive's name.
 */
#include "tool/net/zip/UnzipFailureText.h"

#include "tool/net/http/FailureReason.h"

namespace {

// The names by which zip tools offer the methods a user meets most.
std::wstring MethodName(uint32_t method) {
    switch (method) {
    case 9: return L" (Deflate64)";
    case 12: return L" (BZip2)";
    case 14: return L" (LZMA)";
    case 93: return L" (Zstandard)";
    case 95: return L" (XZ)";
    case 98: return L" (PPMd)";
    // The caller has already written the number, so an unlisted method appears by number alone.
    default: return std::wstring();
    }
}

std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// A name too long to show whole: its start and its end.
std::wstring Clipped(const std::wstring& name) {
    constexpr size_t kShown = 60;
    // Names of up to 120 units stay whole; a longer one keeps 60 at each end.
    if (name.size() <= 2 * kShown) return name;
    return name.substr(0, kShown) + L"…" + name.substr(name.size() - kShown);
}

// Whole mebibytes, and anything beyond a petabyte as such.
std::wstring Megabytes(uint64_t bytes) {
    constexpr uint64_t kMebibyte = 1u << 20;
    // This test also keeps the rounding below from overflowing, as it would for a saturated total.
    if (bytes >= (uint64_t{1} << 50)) return L"超过 1 PB";
    // Rounded up: 1 byte shows as 1 MB and 1048577 bytes as 2 MB.
    return std::to_wstring((bytes + kMebibyte - 1) / kMebibyte) + L" MB";
}

std::wstring Reason(const UnzipFailure& failure) {
    switch (failure.fault) {
    case UnzipFault::Damaged:
        // Without an entry the fault concerns the archive itself, such as one that did not open.
        if (failure.entry.empty()) return L"压缩包已损坏或为空";
        return L"压缩包中的文件 " + Quoted(failure.entry) + L" 已损坏";
    case UnzipFault::Encrypted: return L"压缩包中的文件 " + Quoted(failure.entry) + L" 已加密";
    case UnzipFault::UnsupportedMethod:
        return L"压缩包中的文件 " + Quoted(failure.entry) + L" 使用了不支持的压缩方式 " +
               std::to_wstring(failure.method) + MethodName(failure.method);
    case UnzipFault::UnsafeName: return L"文件名 " + Quoted(failure.entry) + L" 指向解压文件夹之外";
    case UnzipFault::ForbiddenName: return L"文件名 " + Quoted(failure.entry) + L" 不能用作 Windows 的文件名";
    case UnzipFault::NameTooLong:
        return L"压缩包中的文件名 " + Quoted(Clipped(failure.entry)) + L" 太长或层级太深（最多 " +
               std::to_wstring(CUnzipper::kLongestEntryName) + L" 个字符、" +
               std::to_wstring(CUnzipper::kDeepestEntryName) + L" 层）";
    case UnzipFault::NoRoom:
        return L"解压需要 " + Megabytes(failure.needed) + L"，临时文件夹所在的磁盘只剩 " + Megabytes(failure.available);
    case UnzipFault::CannotWrite: return L"无法写入 " + Quoted(failure.entry);
    // A requested stop has no reason text, so UnzipFailureLine returns an empty line for it.
    case UnzipFault::Stopped:
    case UnzipFault::None: break;
    }
    return std::wstring();
}

}  // namespace

std::wstring UnzipFailureLine(const std::wstring& archiveName, const UnzipFailure& failure) {
    const std::wstring reason = Reason(failure);
    // The parentheses matter: without them two wide literals would be added, which does not
    // compile.
    return reason.empty() ? reason : kReasonPrefix + (L"解压文件 " + Quoted(archiveName) + L" 失败：" + reason);
}
