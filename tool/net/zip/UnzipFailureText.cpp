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
    default: return std::wstring();
    }
}

std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

std::wstring Reason(const UnzipFailure& failure) {
    switch (failure.fault) {
    case UnzipFault::Damaged:
        if (failure.entry.empty()) return L"压缩包已损坏或为空";
        return L"压缩包中的文件 " + Quoted(failure.entry) + L" 已损坏";
    case UnzipFault::Encrypted: return L"压缩包中的文件 " + Quoted(failure.entry) + L" 已加密";
    case UnzipFault::UnsupportedMethod:
        return L"压缩包中的文件 " + Quoted(failure.entry) + L" 使用了不支持的压缩方式 " +
               std::to_wstring(failure.method) + MethodName(failure.method);
    case UnzipFault::UnsafeName: return L"文件名 " + Quoted(failure.entry) + L" 指向解压文件夹之外";
    case UnzipFault::CannotWrite: return L"无法写入 " + Quoted(failure.entry);
    case UnzipFault::None: break;
    }
    return std::wstring();
}

}  // namespace

std::wstring UnzipFailureLine(const std::wstring& archiveName, const UnzipFailure& failure) {
    const std::wstring reason = Reason(failure);
    return reason.empty() ? reason : kReasonPrefix + (L"解压文件 " + Quoted(archiveName) + L" 失败：" + reason);
}
