#pragma once
// Fetches the book list of the pen's model into the server list.
#include <string>

#include "tool/engine/C_ToolWork.h"

class C_ToolContext;

class C_DownLoadVIAListFileWork : public C_ToolWork {
public:
    using C_ToolWork::C_ToolWork;
    void Execute() override;
};

// The configured server URL with its last path segment replaced by
// listFileName; unchanged when the URL has no path or the name is empty.
std::wstring BookListUrl(const std::wstring& configuredUrl, const std::wstring& listFileName);

// The whole fetch for the list named listFileName: statuses 10 and 11,
// events 21 and 23, the server list refilled on success.
void FetchBookList(C_ToolContext& context, const std::wstring& listFileName);
