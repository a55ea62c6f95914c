#include "tool/net/download/C_DownLoadVIAListFileWork.h"

#include <windows.h>

#include "shared/win/FileWrite.h"
#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/download/BookReasons.h"
#include "tool/net/download/C_FileLineReader.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/http/C_URL.h"
#include "tool/net/http/C_WinHttpClient.h"
#include "tool/net/http/ErrorPage.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/FailureReason.h"
#include "tool/net/http/NetSettings.h"

namespace {

// The list is read on the side and takes the old one's place at once: the
// window copies it when the list's status arrives.
void FillServerList(C_ToolContext& context, const std::wstring& localPath) {
    // A file that the reader refuses yields no lines, so the swap below then leaves the server
    // list empty.
    C_FileLineReader reader;
    reader.ReadLines(localPath);
    C_FileDataMgr serverList;
    for (size_t i = 0; i < reader.LineCount(); ++i) {
        const std::vector<std::wstring>& tokens = reader.Line(i);
        // The reader drops lines without tokens, so tokens[0][0] exists. A line counts only with
        // exactly three tokens: "a.bin 2048 Tales" becomes a book, while "a.bin 2048 Two Tales"
        // has four and is passed over.
        if (tokens[0][0] == L';' || tokens.size() != 3) continue;
        C_FileData& book = serverList.AddNew();
        book.SetServerName(tokens[0]);
        book.SetSizeText(tokens[1]);
        book.SetDisplayPath(tokens[2]);
    }
    context.Store().serverList.Swap(serverList);
}

void EndUnfetched(C_ToolContext& context, const std::wstring& url, const std::wstring& reason) {
    RaiseEvent(context, kEventBookListFetchFailed, url, reason);
    PostStatus(context, kStatusBookListDone);
}

}  // namespace

void C_DownLoadVIAListFileWork::Execute() { FetchBookList(Context(), Context().Device().BookListFileName()); }

std::wstring BookListUrl(const std::wstring& configuredUrl, const std::wstring& listFileName) {
    if (listFileName.empty()) return configuredUrl;
    const size_t slash = configuredUrl.rfind(L'/');
    const size_t colon = configuredUrl.rfind(L':');
    // A last colon behind the last slash is taken for a port: with host:8080 and nothing after it
    // the URL stays as it is. With host:8080/a/old.txt the last slash follows the colon, and only
    // old.txt is replaced.
    if (slash == std::wstring::npos || (colon != std::wstring::npos && colon > slash)) return configuredUrl;
    return configuredUrl.substr(0, slash + 1) + listFileName;
}

void FetchBookList(C_ToolContext& context, const std::wstring& listFileName) {
    PostStatus(context, kStatusBookListStarted);
    const C_ConfigFileMgr& toolConfig = context.Store().toolConfig;
    const std::wstring url =
        BookListUrl(context.Store().downloaderConfig.GetValue(kSectionServer, kKeyServerUrl), listFileName);

    // An address that names no list, or a list that cannot be stored, ends
    // the work as a failed fetch: the window hears why and rebuilds its tree.
    C_URL parsed;
    if (!parsed.Parse(url.c_str())) {
        EndUnfetched(context, url, UnusableServerAddressReason(url));
        return;
    }
    const std::wstring localPath = context.Certificate().TempFilePath(parsed.Path());
    if (localPath.empty()) {
        EndUnfetched(context, url, UnusableServerAddressReason(url));
        return;
    }
    // The temporary folder is made again when someone removed it.
    C_FilePath(localPath).MakeFolder();
    UniqueFileHandle file(::CreateFileW(localPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        EndUnfetched(context, url, LocalFileFailureReason(localPath, ::GetLastError()));
        return;
    }

    C_WinHttpClient client(ProxyProbeAddress(toolConfig));
    // A pen pulled out, or the engine stopping, ends a wait for the server:
    // the list would be of no use.
    const bool penPresent = context.Device().IsPresent();
    client.SetGiveUp([&context, penPresent] {
        return context.StopSignal().WaitFor(0) || (penPresent && !context.Device().IsPresent());
    });
    client.SetHost(parsed.Host());
    client.SetPort(std::to_wstring(parsed.Port()));
    client.SetObjectName(parsed.Path());
    SetToolCredentials(client, context.Certificate(), toolConfig);

    // A list that could not be written whole is no list.
    std::wstring writeFailure;
    if (client.Open() && client.Connect() && client.OpenRequest()) {
        if (!client.SendRequest()) {
            RaiseEvent(context, kEventRequestFailed, url, TransferFailureReason(client));
        } else {
            C_WinHttpClient::Chunk chunk;
            DWORD count = 0;
            while (client.ReadData(chunk, count) && count > 0) {
                if (HoldsErrorPage(chunk.data(), count)) {
                    RaiseEvent(context, kEventBookListFetchFailed, url, ErrorAnswerReason(client));
                    break;
                }
                if (!WriteAll(file.get(), chunk.data(), count)) {
                    writeFailure = LocalFileFailureReason(localPath, ::GetLastError());
                    break;
                }
            }
        }
    }
    file.reset();

    if (client.ErrorCode() != 0 || !writeFailure.empty()) {
        RaiseEvent(context, kEventBookListFetchFailed, url,
                   writeFailure.empty() ? TransferFailureReason(client) : writeFailure);
        C_FilePath::DeleteIfExists(localPath);
    } else {
        FillServerList(context, localPath);
    }
    client.Close();
    PostStatus(context, kStatusBookListDone);
}
