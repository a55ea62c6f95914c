#pragma once
// The update check's guard against packages that are not the publisher's.
// A refusal raises event 29 with the package's address and the reason.
#include <string>

class C_ToolContext;

// False (and the event) when the configuration holds no usable key: no
// package could be installed, so none is fetched.
bool HasPublisherKey(C_ToolContext& context, const std::wstring& packageUrl);

// Fetches the signature beside the package on the server and checks the
// downloaded package against it; the signature's local copy is deleted.
bool IsPublishersPackage(C_ToolContext& context, const std::wstring& packageUrl, const std::wstring& packageFile);
