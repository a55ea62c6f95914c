/*
 * Turns signature verdicts into a yes or no for the update check, with an event for each no.
 * HasPublisherKey needs only the configuration and can run before any download, while
 * IsPublishersPackage needs the package already on disk. Both read the key from the configuration
 * again and report through RefusePackage.
 */
#include "tool/update/PublisherCheck.h"

#include <windows.h>

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/FailureReason.h"
#include "tool/update/DownloadToFile.h"
#include "tool/update/PackageSignature.h"

namespace {

constexpr wchar_t kSignatureSuffix[] = L".sig";

std::wstring PublicKey(C_ToolContext& context)
{
    return context.Store().toolConfig.GetValue(kSectionUpdate, kKeyPublicKey);
}

// Only the missing and malformed signature texts use signatureUrl, so the key check can leave it
// empty. kValid gives an empty text, and the callers return before asking for it.
std::wstring RefusalReason(SignatureVerdict verdict, const std::wstring& signatureUrl)
{
    std::wstring reason = kReasonPrefix;
    switch (verdict) {
    case SignatureVerdict::kNoKey:
        return reason + L"VYR3DownloadTool.ini 中没有发布者的公钥（[Update] PublicKey），不能安装任何更新";
    case SignatureVerdict::kUnusableKey:
        return reason + L"VYR3DownloadTool.ini 中的发布者公钥（[Update] PublicKey）无法使用，不能安装任何更新";
    case SignatureVerdict::kNoSignature:
        return reason + L"未能从服务器取得更新包的签名 " + signatureUrl;
    case SignatureVerdict::kMalformedSignature:
        return reason + L"更新包的签名 " + signatureUrl + L" 格式不对";
    case SignatureVerdict::kWrongSignature:
        return reason + L"更新包的签名与发布者的公钥不符：更新包不是发布者签发的，或签名后被改动过";
    case SignatureVerdict::kUnreadablePackage:
        return reason + L"无法读取下载的更新包";
    case SignatureVerdict::kValid:
        break;
    }
    return {};
}

void RefusePackage(C_ToolContext& context, const std::wstring& packageUrl, SignatureVerdict verdict,
                   const std::wstring& signatureUrl = {})
{
    RaiseEvent(context, kEventUpdatePackageRefused, packageUrl, RefusalReason(verdict, signatureUrl));
}

}  // namespace

bool HasPublisherKey(C_ToolContext& context, const std::wstring& packageUrl)
{
    const SignatureVerdict verdict = CheckPublisherKey(PublicKey(context));
    if (verdict == SignatureVerdict::kValid) return true;
    RefusePackage(context, packageUrl, verdict);
    return false;
}

bool IsPublishersPackage(C_ToolContext& context, const std::wstring& packageUrl, const std::wstring& packageFile)
{
    // The suffix goes on the end of both names: a package "a.zip" is checked against "a.zip.sig".
    // Any older local copy is deleted first, so it cannot stand in for the one fetched now.
    const std::wstring signatureUrl = packageUrl + kSignatureSuffix;
    const std::wstring signatureFile = packageFile + kSignatureSuffix;
    ::DeleteFileW(signatureFile.c_str());
    // This verdict stands when the download fails for whatever reason. A request that could not be
    // sent or an error page therefore raises the download's own event first and the refusal after
    // it.
    SignatureVerdict verdict = SignatureVerdict::kNoSignature;
    if (DownloadToFile(context, signatureUrl, signatureFile)) {
        verdict = VerifyPackageSignature(PublicKey(context), packageFile, signatureFile);
    }
    ::DeleteFileW(signatureFile.c_str());
    if (verdict == SignatureVerdict::kValid) return true;
    RefusePackage(context, packageUrl, verdict, signatureUrl);
    return false;
}
