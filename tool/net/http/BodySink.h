#pragma once
// Where the body of one transfer goes, so that a transfer can be taken up
// again after it was cut: into memory, or into a file that keeps what came.
#include <windows.h>

#include <cstdint>
#include <string>

class BodySink {
public:
    virtual ~BodySink() = default;

    // Bytes kept from an earlier, interrupted transfer of the same file and
    // the validator the server gave for them; 0 when the body is wanted whole.
    virtual uint64_t KeptBytes() const { return 0; }
    virtual std::wstring KeptValidator() const { return std::wstring(); }
    // Readies the sink for an answer's body: behind the kept bytes when
    // `append`, otherwise from the start, remembering the answer's validator.
    virtual bool Begin(bool append, const std::wstring& validator) = 0;
    virtual bool Write(const char* bytes, DWORD count) = 0;
    // The transfer failed; `cut` when the connection broke off (what came may
    // then be taken up later), otherwise the server refused.
    virtual void Abandon(bool cut) { (void)cut; }
    // Why the last Begin or Write failed; empty when none did.
    virtual std::wstring FailureReason() const { return std::wstring(); }
};
