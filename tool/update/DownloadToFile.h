#pragma once
// The update check's own download: one file over the client-certificate
// connection into a local file, with the server's error pages recognised.
#include <string>

class C_ToolContext;

// Which failures raise event 22: the version check, which runs at every
// start, names only a request that could not be sent and an error page; the
// package the user said Yes to names every failure with its reason.
enum class FailureEvents { SendOrErrorPage, Every };

// True only when the whole body of a 2xx answer was written to localPath.
// Event 22 with the url when the request cannot be sent or an error page
// comes back; then the chunks written before the page stay in the file.
// The temporary folder is made again when it is gone.
bool DownloadToFile(C_ToolContext& context, const std::wstring& url, const std::wstring& localPath,
                    FailureEvents events = FailureEvents::SendOrErrorPage);
