#pragma once
// The line the log pane writes after a failure line: why the transfer
// failed, in the window's language. It names files, addresses, proxies and
// the platform's error numbers, never a password.
#include <windows.h>

#include <cstdint>
#include <string>

class C_WinHttpClient;

// How every reason line begins.
inline constexpr wchar_t kReasonPrefix[] = L"原因：";

// Why the client's request failed (the certificate, the proxy, the server's
// status or the platform's error); empty when the client recorded no failure.
std::wstring TransferFailureReason(const C_WinHttpClient& client);
// The reason of a transfer that failed again after `retries` automatic retries.
std::wstring AfterRetries(const std::wstring& reason, int retries);
// A local file of the transfer that could not be made or written.
std::wstring LocalFileFailureReason(const std::wstring& path, DWORD error);
// An answer that brought an error page: the failure the client recorded
// (its status), or else the page itself, sent although the status says success.
std::wstring ErrorAnswerReason(const C_WinHttpClient& client);
// A successful answer that does not fit the request (a part nobody asked for).
std::wstring UnexpectedAnswerReason(const C_WinHttpClient& client);
// A file that arrived whole by the connection but not of the size the
// server announced for it.
std::wstring WrongSizeReason(uint64_t received, uint64_t announced);
// A book whose title cannot name a file in the temporary folder.
std::wstring UnusableTitleReason();

// "ERROR_WINHTTP_TIMEOUT" for 12002; empty for a number it does not know.
std::wstring WinHttpErrorName(DWORD error);
