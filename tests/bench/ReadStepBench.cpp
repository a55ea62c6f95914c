// What the transfer costs, step by step: one file fetched three times from
// the same HTTPS server, its body dropped as it arrives: in plain WinHTTP
// reads of 64 KiB and of 8 KiB, and through the tool's client, timed like the
// plain reads from the request on (its certificate import and session apart),
// with the number of its reads and what each brought on average.
//   ReadStepBench <URL path>
#include <windows.h>

#include <cstdint>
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

// The whole fetch, and of it the body alone: how many reads it took and
// what each returned on average.
struct ClientTimes {
    double openSeconds = 0;
    double seconds = 0;
    double bodySeconds = 0;
    double reads = 0;
    double meanReadBytes = 0;
};

bool TimeClient(const std::wstring& path, ClientTimes& times)
{
    C_WinHttpClient client;
    client.SetHost(L"localhost");
    client.SetPort(EnvironmentText(L"VYR3_HTTPS_PORT"));
    client.SetObjectName(path);
    client.SetCertificateFile(PkiFile(L"client.p12"));
    client.SetCertificatePassword(ClientCertificatePassword());
    // As for the plain reads, the certificate's import and the session come
    // before the clock starts.
    const double opening = Now();
    if (!client.Open()) return false;
    const double start = Now();
    times.openSeconds = start - opening;
    if (!client.Connect() || !client.OpenRequest() || !client.SendRequest()) return false;
    const double bodyStart = Now();
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    uint64_t reads = 0;
    uint64_t bytes = 0;
    while (client.ReadData(chunk, count) && count > 0) {
        ++reads;
        bytes += count;
    }
    const double end = Now();
    times.seconds = end - start;
    times.bodySeconds = end - bodyStart;
    times.reads = static_cast<double>(reads);
    times.meanReadBytes = reads > 0 ? static_cast<double>(bytes) / static_cast<double>(reads) : 0;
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
    ClientTimes client;
    if (!TimeClient(argv[1], client)) return 4;
    Report("client_seconds", client.seconds);
    Report("client_open_seconds", client.openSeconds);
    Report("client_body_seconds", client.bodySeconds);
    Report("client_reads", client.reads);
    Report("client_mean_read_bytes", client.meanReadBytes);
    return 0;
}
