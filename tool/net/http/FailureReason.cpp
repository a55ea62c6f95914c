/*
 * Words failures as Chinese text for the user, led by kReasonPrefix. TransferFailureReason reads
 * the state a C_WinHttpClient keeps after a step and chooses by its error code: certificate file,
 * HTTP status, a body cut short, or else the platform error or the step that failed. The client
 * has to be asked before its next operation, which may overwrite that state. Other functions word
 * what the client does not record itself, such as a local write error or a wrong size, and
 * AfterRetries rewrites a finished reason.
 */
#include "tool/net/http/FailureReason.h"

#include <winhttp.h>

#include "tool/net/http/C_WinHttpClient.h"

namespace {


// The texts are string literals, so pointers taken from a row stay valid for the life of the
// program.
struct ErrorText {
    DWORD error;
    const wchar_t* name;
    const wchar_t* meaning;  // empty: the name says enough
};

// The errors a transfer meets in practice, with what they mean to a user.
const ErrorText kWinHttpErrors[] = {
    {ERROR_WINHTTP_OUT_OF_HANDLES, L"ERROR_WINHTTP_OUT_OF_HANDLES", L""},
    {ERROR_WINHTTP_TIMEOUT, L"ERROR_WINHTTP_TIMEOUT", L"等待服务器超时"},
    {ERROR_WINHTTP_INTERNAL_ERROR, L"ERROR_WINHTTP_INTERNAL_ERROR", L""},
    {ERROR_WINHTTP_INVALID_OPTION, L"ERROR_WINHTTP_INVALID_OPTION", L""},
    {ERROR_WINHTTP_OPTION_NOT_SETTABLE, L"ERROR_WINHTTP_OPTION_NOT_SETTABLE", L""},
    {ERROR_WINHTTP_INVALID_URL, L"ERROR_WINHTTP_INVALID_URL", L"地址无效"},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, L"ERROR_WINHTTP_UNRECOGNIZED_SCHEME", L"地址无效"},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, L"ERROR_WINHTTP_NAME_NOT_RESOLVED", L"找不到服务器的名称"},
    {ERROR_WINHTTP_SHUTDOWN, L"ERROR_WINHTTP_SHUTDOWN", L""},
    {ERROR_WINHTTP_LOGIN_FAILURE, L"ERROR_WINHTTP_LOGIN_FAILURE", L"登录失败"},
    {ERROR_WINHTTP_OPERATION_CANCELLED, L"ERROR_WINHTTP_OPERATION_CANCELLED", L""},
    {ERROR_WINHTTP_INCORRECT_HANDLE_TYPE, L"ERROR_WINHTTP_INCORRECT_HANDLE_TYPE", L""},
    {ERROR_WINHTTP_INCORRECT_HANDLE_STATE, L"ERROR_WINHTTP_INCORRECT_HANDLE_STATE", L""},
    {ERROR_WINHTTP_CANNOT_CONNECT, L"ERROR_WINHTTP_CANNOT_CONNECT", L"无法连接到服务器"},
    {ERROR_WINHTTP_CONNECTION_ERROR, L"ERROR_WINHTTP_CONNECTION_ERROR", L"连接被重置或中断"},
    {ERROR_WINHTTP_RESEND_REQUEST, L"ERROR_WINHTTP_RESEND_REQUEST", L""},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, L"ERROR_WINHTTP_SECURE_CERT_DATE_INVALID",
     L"服务器证书已过期或尚未生效"},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, L"ERROR_WINHTTP_SECURE_CERT_CN_INVALID", L"服务器证书的名称与地址不符"},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, L"ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED", L"服务器要求客户端证书"},
    {ERROR_WINHTTP_SECURE_INVALID_CA, L"ERROR_WINHTTP_SECURE_INVALID_CA", L"服务器证书的颁发机构不受信任"},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, L"ERROR_WINHTTP_SECURE_CERT_REV_FAILED", L"无法检查服务器证书是否已吊销"},
    {ERROR_WINHTTP_CANNOT_CALL_BEFORE_OPEN, L"ERROR_WINHTTP_CANNOT_CALL_BEFORE_OPEN", L""},
    {ERROR_WINHTTP_CANNOT_CALL_BEFORE_SEND, L"ERROR_WINHTTP_CANNOT_CALL_BEFORE_SEND", L""},
    {ERROR_WINHTTP_CANNOT_CALL_AFTER_SEND, L"ERROR_WINHTTP_CANNOT_CALL_AFTER_SEND", L""},
    {ERROR_WINHTTP_CANNOT_CALL_AFTER_OPEN, L"ERROR_WINHTTP_CANNOT_CALL_AFTER_OPEN", L""},
    {ERROR_WINHTTP_HEADER_NOT_FOUND, L"ERROR_WINHTTP_HEADER_NOT_FOUND", L""},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, L"ERROR_WINHTTP_INVALID_SERVER_RESPONSE", L"服务器的回答无效"},
    {ERROR_WINHTTP_INVALID_HEADER, L"ERROR_WINHTTP_INVALID_HEADER", L""},
    {ERROR_WINHTTP_INVALID_QUERY_REQUEST, L"ERROR_WINHTTP_INVALID_QUERY_REQUEST", L""},
    {ERROR_WINHTTP_HEADER_ALREADY_EXISTS, L"ERROR_WINHTTP_HEADER_ALREADY_EXISTS", L""},
    {ERROR_WINHTTP_REDIRECT_FAILED, L"ERROR_WINHTTP_REDIRECT_FAILED", L"无法跟随服务器的转向"},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, L"ERROR_WINHTTP_SECURE_CHANNEL_ERROR",
     L"无法建立安全连接：服务器证书不受信任、服务器拒绝了客户端证书，或代理服务器拒绝了连接"},
    {ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, L"ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT", L"代理自动配置脚本有误"},
    {ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT, L"ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT",
     L"无法下载代理自动配置脚本"},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, L"ERROR_WINHTTP_SECURE_INVALID_CERT", L"服务器证书无效"},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, L"ERROR_WINHTTP_SECURE_CERT_REVOKED", L"服务器证书已被吊销"},
    {ERROR_WINHTTP_NOT_INITIALIZED, L"ERROR_WINHTTP_NOT_INITIALIZED", L""},
    {ERROR_WINHTTP_SECURE_FAILURE, L"ERROR_WINHTTP_SECURE_FAILURE", L"服务器证书有误"},
    {ERROR_WINHTTP_UNHANDLED_SCRIPT_TYPE, L"ERROR_WINHTTP_UNHANDLED_SCRIPT_TYPE", L"代理自动配置脚本有误"},
    {ERROR_WINHTTP_SCRIPT_EXECUTION_ERROR, L"ERROR_WINHTTP_SCRIPT_EXECUTION_ERROR", L"代理自动配置脚本有误"},
    {ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR, L"ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR", L""},
    {ERROR_WINHTTP_AUTODETECTION_FAILED, L"ERROR_WINHTTP_AUTODETECTION_FAILED", L"无法自动检测代理服务器"},
    {ERROR_WINHTTP_HEADER_COUNT_EXCEEDED, L"ERROR_WINHTTP_HEADER_COUNT_EXCEEDED", L""},
    {ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, L"ERROR_WINHTTP_HEADER_SIZE_OVERFLOW", L""},
    {ERROR_WINHTTP_CHUNKED_ENCODING_HEADER_SIZE_OVERFLOW, L"ERROR_WINHTTP_CHUNKED_ENCODING_HEADER_SIZE_OVERFLOW", L""},
    {ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW, L"ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW", L""},
    {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, L"ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE", L"证书的用途不符"},
    {ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY, L"ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY",
     L"客户端证书没有私钥"},
    {ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY, L"ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY",
     L"无法使用客户端证书的私钥"},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED_PROXY, L"ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED_PROXY", L"代理服务器要求客户端证书"},
    {ERROR_WINHTTP_SECURE_FAILURE_PROXY, L"ERROR_WINHTTP_SECURE_FAILURE_PROXY", L"代理服务器的证书有误"},
    {ERROR_WINHTTP_HTTP_PROTOCOL_MISMATCH, L"ERROR_WINHTTP_HTTP_PROTOCOL_MISMATCH", L""},
};

// A linear scan by error number; nullptr means the number is not listed, which both callers check
// before using the row.
const ErrorText* FindWinHttpError(DWORD error) {
    for (const ErrorText& entry : kWinHttpErrors)
        if (entry.error == error) return &entry;
    return nullptr;
}

// What a failing step means when the platform gave no error number.
const wchar_t* StepMeaning(int32_t code) {
    // Codes 4 to 6 need no text here: TransferFailureReason returns for them before it asks for a
    // step's meaning.
    switch (code) {
    case 7: return L"无法打开 WinHTTP 会话";
    case 8: return L"无法创建连接";
    case 9: return L"无法创建请求";
    case 10: return L"无法把客户端证书附加到请求";
    case 11: return L"无法连接到服务器";
    case 12: return L"没有收到服务器的回答";
    case 13: return L"读取数据失败";
    case 14: return L"已放弃等待服务器";
    default: return L"";
    }
}

// Three forms, from the most to the least specific. A listed error gives number, name and, if
// there is one, its meaning in brackets: 12002 becomes "WinHTTP 错误 12002
// ERROR_WINHTTP_TIMEOUT（等待服务器超时）". An unlisted number in WinHTTP's range gives only the number,
// and anything else counts as a Windows error: 5 becomes "Windows 错误 5".
std::wstring PlatformErrorText(DWORD error) {
    if (const ErrorText* known = FindWinHttpError(error)) {
        std::wstring text = L"WinHTTP 错误 " + std::to_wstring(error) + L" " + known->name;
        if (*known->meaning != L'\0') text += std::wstring(L"（") + known->meaning + L"）";
        return text;
    }
    if (error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST) return L"WinHTTP 错误 " + std::to_wstring(error);
    return L"Windows 错误 " + std::to_wstring(error);
}

// "代理服务器" with the proxy's address, set off by blanks as Latin text is.
std::wstring ProxyName(const C_WinHttpClient& client) {
    return client.ProxyInUse().empty() ? L"代理服务器" : L"代理服务器 " + client.ProxyInUse() + L" ";
}

// "HTTP 404 Not Found", or just "HTTP 404" when the server sent no status text.
std::wstring StatusLine(const C_WinHttpClient& client) {
    return L"HTTP " + std::to_wstring(client.Status()) + (client.StatusText().empty() ? L"" : L" " + client.StatusText());
}

// Status 407 comes from the proxy, not the server, so it is worded apart from the rest: with
// credentials set they were refused, without them the user is told which settings to fill in.
std::wstring StatusReason(const C_WinHttpClient& client) {
    const std::wstring status = StatusLine(client);
    if (client.Status() != HTTP_STATUS_PROXY_AUTH_REQ) return kReasonPrefix + (L"服务器回答 " + status);
    if (client.HasProxyCredentials())
        return kReasonPrefix + ProxyName(client) + L"拒绝了 [ProxyAuthorization] 中的用户名或密码（" + status + L"）";
    return kReasonPrefix + ProxyName(client) + L"要求用户名和密码，请设置 [ProxyAuthorization] User 和 PSW（" + status +
           L"）";
}

}  // namespace

// Gives the bare symbolic name without number or meaning; an unlisted error gives an empty string.
std::wstring WinHttpErrorName(DWORD error) {
    const ErrorText* known = FindWinHttpError(error);
    return known ? known->name : std::wstring();
}

// An empty result means that the client recorded no failure, and ErrorAnswerReason relies on this.
// Codes with a fixed wording return from the switch; the others fall through to the general text
// below. For example, code 11 with error 12029 gives that error's name and meaning, followed by
// the proxy if one was used.
std::wstring TransferFailureReason(const C_WinHttpClient& client) {
    const int32_t code = client.ErrorCode();
    const std::wstring& certificate = client.CertificateFile();
    switch (code) {
    case 0:
        // A send that failed although a response head arrived keeps no code.
        if (client.PlatformError() == 0) return std::wstring();
        // Code 0 with a platform error still counts as a failure and is described by that error.
        break;
    case 4: return kReasonPrefix + (L"客户端证书文件 " + certificate + L" 不存在");
    case 5:
        // Opening, sizing and reading the file all end in code 5, so the platform error is added
        // to tell them apart.
        return kReasonPrefix + (L"无法读取客户端证书文件 " + certificate + L"（" + PlatformErrorText(client.PlatformError()) +
                          L"）");
    case 6:
        return kReasonPrefix + (L"无法导入客户端证书文件 " + certificate +
                          L"：[Certificate] Password 不是它的密码，或文件已损坏");
    case 1:
    case 2:
    case 3: return StatusReason(client);
    default: break;
    }
    // ReadData sets code 13 with a platform error of 0 when the body ends before its announced
    // length. This has to come before the general text, which would lose the byte counts: 1000
    // bytes of 4096 read as "收到 1000 / 4096 字节".
    if (code == 13 && client.PlatformError() == 0) {
        std::wstring text = L"连接在传输结束前关闭（收到 " + std::to_wstring(client.BodyReceived());
        if (client.BodyLength() >= 0) text += L" / " + std::to_wstring(client.BodyLength());
        return kReasonPrefix + text + L" 字节）";
    }
    // The platform's error says more than the step does, so the step's meaning is used only when
    // the error is 0.
    std::wstring text = client.PlatformError() != 0 ? PlatformErrorText(client.PlatformError()) : StepMeaning(code);
    if (!client.ProxyInUse().empty()) text += L"，经由代理服务器 " + client.ProxyInUse();
    return kReasonPrefix + text;
}

// Puts the retry count between the prefix and the rest, so that the prefix appears once. With 3
// retries, a reason of prefix and "读取数据失败" becomes prefix and "自动重试 3 次后仍未完成；读取数据失败".
std::wstring AfterRetries(const std::wstring& reason, int retries) {
    const std::wstring prefix = kReasonPrefix;
    // compare stops at the end of a reason shorter than the prefix and finds them unequal; such a
    // reason is kept whole.
    const std::wstring rest = reason.compare(0, prefix.size(), prefix) == 0 ? reason.substr(prefix.size()) : reason;
    return prefix + L"自动重试 " + std::to_wstring(retries) + L" 次后仍未完成；" + rest;
}

// The error comes as an argument, so the caller has to save it before another platform call
// replaces it.
std::wstring LocalFileFailureReason(const std::wstring& path, DWORD error) {
    return kReasonPrefix + (L"无法写入文件 " + path + L"（" + PlatformErrorText(error) + L"）");
}

// A failure the client knows of, such as status 404, takes precedence. The error-page wording is
// for an answer like 200, whose code is 0 although its body is an error page.
std::wstring ErrorAnswerReason(const C_WinHttpClient& client) {
    const std::wstring reason = TransferFailureReason(client);
    return reason.empty() ? kReasonPrefix + (L"服务器送来的是错误页面（" + StatusLine(client) + L"）") : reason;
}

// Does not look at the error code, so it gives a reason even for a success status such as 206.
std::wstring UnexpectedAnswerReason(const C_WinHttpClient& client) {
    return kReasonPrefix + (L"服务器的回答与请求不符（" + StatusLine(client) + L"）");
}

// Both sizes are unsigned: the -1 by which the client marks an unknown total must be ruled out
// before the call, or it would print as 18446744073709551615.
std::wstring WrongSizeReason(uint64_t received, uint64_t announced) {
    return kReasonPrefix + (L"收到的文件有 " + std::to_wstring(received) + L" 字节，服务器所报的大小是 " +
                            std::to_wstring(announced) + L" 字节");
}

// The literal is a plain array, so the other operand is made a std::wstring for + to join them.
std::wstring UnusableTitleReason() { return std::wstring(kReasonPrefix) + L"书名不能用作文件名"; }
