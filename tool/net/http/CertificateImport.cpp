#include "tool/net/http/CertificateImport.h"

#include <mutex>

namespace {

struct LastImport {
    std::mutex lock;
    std::vector<BYTE> fileBytes;
    std::wstring password;
    UniqueCertStore store;
};

LastImport& TheLastImport() {
    static LastImport last;
    return last;
}

}  // namespace

UniqueCertStore ImportCertificateStore(const std::vector<BYTE>& fileBytes, const std::wstring& password) {
    LastImport& last = TheLastImport();
    std::lock_guard<std::mutex> guard(last.lock);
    if (last.store && last.fileBytes == fileBytes && last.password == password)
        return UniqueCertStore(::CertDuplicateStore(last.store.get()));
    std::vector<BYTE> bytes = fileBytes;
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
    UniqueCertStore imported(::PFXImportCertStore(&blob, password.c_str(), CRYPT_USER_KEYSET));
    if (!imported) return imported;
    last.store.reset(::CertDuplicateStore(imported.get()));
    last.fileBytes = fileBytes;
    last.password = password;
    return imported;
}
