// What the transfer costs, step by step: one file fetched three times from
// the same HTTPS server, its body dropped as it arrives: in plain WinHTTP
// reads of 64 KiB and of 8 KiB, and through the tool's client (reads of its
// chunk size; the response head read once).
//   ReadStepBench <URL path>
#include <windows.h>

#include <string>

#include "BenchReport.h"
#include "RawHttps.h"
#include "TestServers.h"
#include "tool/net/http/C_WinHttpClient.h"

namespace {

bool TimeRaw(const std::wstring& path, DWORD readSize, double& seconds)
{
    RawHttps https;
    const double start = Now();
    if (!https.Ready() || !https.Get(path, readSize, [](const char*, DWORD) { return true; })) return false;
    seconds = Now() - start;
    return true;
}

bool TimeClient(const std::wstring& path, double& seconds)
{
    const double start = Now();
    C_WinHttpClient client;
    client.SetHost(L"localhost");
    client.SetPort(EnvironmentText(L"VYR3_HTTPS_PORT"));
    client.SetObjectName(path);
    client.SetCertificateFile(PkiFile(L"client.p12"));
    client.SetCertificatePassword(ClientCertificatePassword());
    if (!client.Open() || !client.Connect() || !client.OpenRequest() || !client.SendRequest()) return false;
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    while (client.ReadData(chunk, count) && count > 0) continue;
    seconds = Now() - start;
    return client.ErrorCode() == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 1;
    double seconds = 0;
    // The first fetch also pays for a cold file cache and TLS set-up: untimed.
    if (!TimeRaw(argv[1], 64 * 1024, seconds)) return 2;
    if (!TimeRaw(argv[1], 64 * 1024, seconds)) return 2;
    Report("raw_64k_seconds", seconds);
    if (!TimeRaw(argv[1], 8 * 1024, seconds)) return 3;
    Report("raw_8k_seconds", seconds);
    if (!TimeClient(argv[1], seconds)) return 4;
    Report("client_seconds", seconds);
    return 0;
}
