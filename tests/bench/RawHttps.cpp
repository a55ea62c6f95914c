/*
 * Fetches files from localhost over HTTPS with a client certificate. The constructor builds store,
 * certificate, session and connection in that order and stops at the first failure, which leaves
 * m_connection empty for Ready() to tell; Get then opens a request of its own on that connection
 * and streams the body to the sink.
 */
#include "RawHttps.h"

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestServers.h"

RawHttps::RawHttps()
{
    const std::string pfx = ReadFileBytes(PkiFile(L"client.p12"));
    std::vector<BYTE> bytes(pfx.begin(), pfx.end());
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
    m_store.reset(::PFXImportCertStore(&blob, ClientCertificatePassword().c_str(), CRYPT_USER_KEYSET));
    if (!m_store) return;
    // The certificate with a private key; Wine drops the CA certificates anyway.
    for (PCCERT_CONTEXT found = nullptr; (found = ::CertEnumCertificatesInStore(m_store.get(), found)) != nullptr;) {
        // Asking for the size alone shows whether the property exists.
        DWORD size = 0;
        if (::CertGetCertificateContextProperty(found, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) {
            // The enumeration frees the previous context only on its next call, so leaving early
            // means keeping a duplicate and freeing found by hand.
            m_certificate.reset(::CertDuplicateCertificateContext(found));
            ::CertFreeCertificateContext(found);
            break;
        }
    }
    if (!m_certificate) return;
    m_session.reset(::WinHttpOpen(L"Baseline", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
    // The leading zero turns empty text into port 0, which the check below rejects, where stoi
    // would throw; "8443" still gives 8443.
    const int port = std::stoi(L"0" + EnvironmentText(L"VYR3_HTTPS_PORT"));
    // WinHttpConnect contacts no server yet: one that is down fails in Get, not here.
    if (m_session && port > 0)
        m_connection.reset(::WinHttpConnect(m_session.get(), L"localhost", static_cast<INTERNET_PORT>(port), 0));
}

bool RawHttps::Get(const std::wstring& path, DWORD readSize, const std::function<bool(const char*, DWORD)>& sink)
{
    UniqueWinHttpHandle request(::WinHttpOpenRequest(m_connection.get(), L"GET", path.c_str(), nullptr,
                                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                     WINHTTP_FLAG_SECURE));
    if (!request ||
        !::WinHttpSetOption(request.get(), WINHTTP_OPTION_CLIENT_CERT_CONTEXT,
                            const_cast<CERT_CONTEXT*>(m_certificate.get()), sizeof(CERT_CONTEXT)) ||
        !::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr))
        return false;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status != 200)
        return false;
    std::vector<char> buffer(readSize);
    for (;;) {
        DWORD read = 0;
        if (!::WinHttpReadData(request.get(), buffer.data(), readSize, &read)) return false;
        // A successful read of zero bytes is the end of the body.
        if (read == 0) return true;
        if (!sink(buffer.data(), read)) return false;
    }
}
