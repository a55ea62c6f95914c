#pragma once
// The local file a transfer writes: "<final name>.tmp" until the body is
// complete, with the server's validator and the file's announced size beside
// it in "<final name>.tmp.validator", so that a cut transfer can ask for the
// rest of the same file later.
#include <string>

#include "shared/win/UniqueHandle.h"
#include "tool/net/http/BodySink.h"

class PartialFile : public BodySink {
public:
    explicit PartialFile(const std::wstring& finalPath);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The kept bytes count only with a validator to ask the server with.
    uint64_t KeptBytes() const override;
    std::wstring KeptValidator() const override;
    int64_t KeptTotal() const override;
    bool Begin(bool append, const std::wstring& validator, int64_t total) override;
    bool Write(const char* bytes, DWORD count) override;
    // Keeping needs a validator: a part without one could not be continued.
    void Abandon(bool keep) override;
    std::wstring FailureReason() const override;

    // Gives the complete body its final name and drops the validator; a body
    // of another size than the server announced is removed instead.
    bool Complete();
    // Removes the temporary file and its validator.
    void Discard();

    const std::wstring& TemporaryPath() const { return m_temporary; }
    const std::wstring& ValidatorPath() const { return m_validatorPath; }

private:
    struct KeptState {
        std::wstring validator;
        int64_t total = -1;
    };
    KeptState ReadKeptState() const;
    bool Failed(const std::wstring& path);

    std::wstring m_final;
    std::wstring m_temporary;
    std::wstring m_validatorPath;
    UniqueFileHandle m_file;
    int64_t m_total = -1;  // the size the body must reach; -1 when unknown
    std::wstring m_failedPath;
    DWORD m_error = 0;
    std::wstring m_sizeFailure;
};
