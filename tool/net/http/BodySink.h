#pragma once
// Where the body of one transfer goes, so that a transfer can be taken up
// again after it was cut: into memory, or into a file that keeps what came.
#include <windows.h>

#include <cstdint>
#include <string>

class BodySink {
public:
    virtual ~BodySink() = default;

    // Bytes kept from an earlier, interrupted transfer of the same file, the
    // validator the server gave for them and the whole file's size it
    // announced (-1 when unknown); 0 bytes when the body is wanted whole.
    virtual uint64_t KeptBytes() const { return 0; }
    virtual std::wstring KeptValidator() const { return std::wstring(); }
    virtual int64_t KeptTotal() const { return -1; }
    // Readies the sink for an answer's body: behind the kept bytes when
    // `append`, otherwise from the start, remembering the answer's validator
    // and the whole file's size it announces (-1 when none).
    virtual bool Begin(bool append, const std::wstring& validator, int64_t total) = 0;
    virtual bool Write(const char* bytes, DWORD count) = 0;
    // The transfer failed: `keep` what came for a later transfer (nothing new
    // arrived, or the part grew and may be continued), or drop it (the server
    // says the file is gone or replaced, or the local file failed).
    virtual void Abandon(bool keep) { (void)keep; }
    // Why the last Begin or Write failed; empty when none did.
    virtual std::wstring FailureReason() const { return std::wstring(); }
};
