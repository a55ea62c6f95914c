#pragma once
// One file of a book from the server, into memory (a plain header) or into
// a file of the temporary folder that keeps what came: a body cut in the
// middle is taken up again, from where it stopped where the server allows.
#include <string>

#include "tool/net/download/DownloadRun.h"

class BodySink;
class C_FileData;
class C_WinHttpClient;

class BookTransfer {
public:
    explicit BookTransfer(DownloadRun& run) : m_run(run) {}

    // The plain header into the record's header bytes.
    Step ToHeaderBytes(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText);
    // The body into finalPath; only a whole body takes that name, and only
    // while the run goes on.
    Step ToFile(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                const std::wstring& finalPath);

private:
    Step Transfer(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                  BodySink& sink);
    Step StartRequest(C_WinHttpClient& client, const std::wstring& objectName);
    Step ReceiveBody(C_WinHttpClient& client, C_FileData& record, BodySink& sink);

    DownloadRun& m_run;
    bool m_sendFailed = false;  // the last request failed at its sending
};
