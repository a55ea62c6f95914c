/*
 * Streams one address into a local file through a certificate-bearing HTTP client. DownloadToFile
 * parses the address, sets up the client, sends the request, and only then creates the file and
 * copies the body chunk by chunk, testing each chunk with IsErrorPage before writing it. The
 * result is true only after the body has ended and the client reports no error code.
 */
#include "tool/update/DownloadToFile.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/http/C_URL.h"
#include "tool/net/http/C_WinHttpClient.h"
#include "tool/net/http/ErrorPage.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/FailureReason.h"
#include "tool/net/http/NetSettings.h"

namespace {

// The chunk is read as text up to its first zero byte.
bool IsErrorPage(const char* bytes, DWORD count)
{
    return HoldsErrorPage(bytes, static_cast<DWORD>(::strnlen(bytes, count)));
}

}  // namespace

bool DownloadToFile(C_ToolContext& context, const std::wstring& url, const std::wstring& localPath,
                    FailureEvents events)
{
    // Returns false in every case, so an exit can report and leave in one statement; the two exits
    // that must always raise the event call RaiseEvent themselves.
    const auto failed = [&](const std::wstring& reason) {
        if (events == FailureEvents::Every) RaiseEvent(context, kEventUpdateFileFetchFailed, url, reason);
        return false;
    };
    // No local name (the address ends in no plain file name): nothing to fetch into.
    if (localPath.empty()) return false;
    C_URL parsed;
    if (!parsed.Parse(url.c_str())) return false;

    const C_ConfigFileMgr& toolConfig = context.Store().toolConfig;
    C_WinHttpClient client(ProxyProbeAddress(toolConfig));
    // Closing the tool ends a wait for the server.
    client.SetGiveUp([&context] { return context.StopSignal().WaitFor(0); });
    client.SetHost(parsed.Host());
    client.SetPort(std::to_wstring(parsed.Port()));
    client.SetObjectName(parsed.Path());
    SetToolCredentials(client, context.Certificate(), toolConfig);

    if (!client.Open() || !client.Connect() || !client.OpenRequest()) return failed(TransferFailureReason(client));
    if (!client.SendRequest()) {
        RaiseEvent(context, kEventUpdateFileFetchFailed, url, TransferFailureReason(client));
        return false;
    }

    // CreateFileW makes no folders, so this comes first. Both steps wait until the request is
    // sent, so an earlier failure leaves an existing local file untouched, while CREATE_ALWAYS
    // empties it.
    C_FilePath(localPath).MakeFolder();
    UniqueFileHandle file(::CreateFileW(localPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return failed(LocalFileFailureReason(localPath, ::GetLastError()));

    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    bool readOk = false;
    // A successful read of zero bytes ends the body; a failed read also ends the loop, and readOk
    // tells the two apart afterwards.
    while ((readOk = client.ReadData(chunk, count)) && count > 0) {
        if (IsErrorPage(chunk.data(), count)) {
            RaiseEvent(context, kEventUpdateFileFetchFailed, url, ErrorAnswerReason(client));
            return false;
        }
        // A file that could not be written whole is no download.
        if (!WriteAll(file.get(), chunk.data(), count)) return failed(LocalFileFailureReason(localPath, ::GetLastError()));
    }
    if (!readOk) return failed(TransferFailureReason(client));
    // A body read to its end is still refused when the client holds an error code.
    if (client.ErrorCode() != 0) return failed(ErrorAnswerReason(client));
    return true;
}
