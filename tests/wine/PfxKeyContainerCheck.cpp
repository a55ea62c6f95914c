// Wine's PFXImportCertStore with nothing of ours in between: the test
// client certificate imported twice by the same user, and the key container
// each imported certificate's key is kept in. Windows makes a container of
// its own for every import. Wine puts every imported key into the user's one
// default container, so importing a file whose key differs replaces the key
// that certificates imported before point to, and TLS with one of those then
// fails ("The certificate and the given key do not match"), also when the
// import was made by another program of the same prefix. The test PKI gives
// the client and the "stranger" certificate one key pair for this reason
// (scripts/services/https/make_pki.sh). This check fails once the Wine in
// use gives each import a container of its own: that rule can go then.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "WineFacts.h"

namespace {

std::wstring Environment(const wchar_t* name)
{
    wchar_t buffer[1024] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

std::vector<BYTE> FileBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct StoreCloser {
    void operator()(void* store) const { ::CertCloseStore(store, 0); }
};
using UniqueStore = std::unique_ptr<void, StoreCloser>;

// The key container of the imported certificate that has a private key;
// empty when the import failed.
std::wstring ImportedKeyContainer(std::vector<BYTE>& pfx, const std::wstring& password)
{
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(pfx.size()), pfx.data()};
    const UniqueStore store(::PFXImportCertStore(&blob, password.c_str(), CRYPT_USER_KEYSET));
    if (!store) return {};
    std::wstring container;
    for (PCCERT_CONTEXT cert = nullptr; (cert = ::CertEnumCertificatesInStore(store.get(), cert)) != nullptr;) {
        DWORD size = 0;
        if (!::CertGetCertificateContextProperty(cert, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) continue;
        std::vector<BYTE> info(size);
        if (!::CertGetCertificateContextProperty(cert, CERT_KEY_PROV_INFO_PROP_ID, info.data(), &size)) continue;
        const auto* provInfo = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(info.data());
        if (provInfo->pwszContainerName != nullptr) container = provInfo->pwszContainerName;
    }
    return container;
}

}  // namespace

TEST(WinePfxImport, EveryImportGetsAKeyContainerOfItsOwnExceptOnWine)
{
    const std::wstring pki = Environment(L"VYR3_TEST_PKI_WIN");
    if (pki.empty()) GTEST_SKIP() << "no test PKI in this run";
    std::vector<BYTE> pfx = FileBytes(pki + L"\\client.p12");
    ASSERT_FALSE(pfx.empty());
    const std::wstring password = Environment(L"VYR3_CLIENT_P12_PASSWORD");

    const std::wstring first = ImportedKeyContainer(pfx, password);
    const std::wstring second = ImportedKeyContainer(pfx, password);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const bool oneContainer = first == second;
    EXPECT_EQ(oneContainer, !WineVersion().empty())
        << "Wine " << WineVersion() << ": both imports' keys are in container "
        << std::string(first.begin(), first.end()) << (oneContainer ? "" : " and another");
}
