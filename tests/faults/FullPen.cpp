/*
 * Fetches a folder path from the scripted server with the client certificate, and turns the host
 * path in the answer into a Windows path with a trailing backslash. A step that fails gives an
 * empty string.
 */
#include "FullPen.h"

#include <algorithm>

#include "tests/net/TestServers.h"
#include "tool/net/http/C_URL.h"
#include "tool/net/http/C_WinHttpClient.h"

std::wstring FullPenFolder(const std::wstring& fileName) {
    C_URL url;
    if (!url.Parse(ScriptedUrl(L"/fullpen/" + fileName).c_str())) return {};
    C_WinHttpClient client;
    client.SetHost(url.Host());
    client.SetPort(std::to_wstring(url.Port()));
    client.SetObjectName(url.Path());
    client.SetCertificateFile(PkiFile(L"client.p12"));
    client.SetCertificatePassword(ClientCertificatePassword());
    if (!client.Open() || !client.Connect() || !client.OpenRequest() || !client.SendRequest()) return {};
    std::string hostPath;
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    while (client.ReadData(chunk, count) && count > 0) hostPath.append(chunk.data(), count);
    // The loop also ends when a read fails, so the error code tells a whole path from a broken
    // one.
    if (client.ErrorCode() != 0 || hostPath.empty() || hostPath[0] != '/') return {};
    // The host's root is drive Z: in the test prefix.
    std::wstring folder = L"Z:" + std::wstring(hostPath.begin(), hostPath.end()) + L"\\";
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return folder;
}
