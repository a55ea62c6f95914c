#pragma once
// The client certificate's store, imported from the bytes of its file.
#include <windows.h>

#include <string>
#include <vector>

#include "tool/net/http/NetHandles.h"

// Importing a PKCS#12 file costs tens of milliseconds, and every request of a
// run opens a client of its own: the last good import is handed out again
// (as a duplicate of its store) while the file's bytes and the password are
// the same. A failed import is never kept, so a mended file or password is
// read again at the next request. Safe to call from any thread.
UniqueCertStore ImportCertificateStore(const std::vector<BYTE>& fileBytes, const std::wstring& password);
