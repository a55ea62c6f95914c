#pragma once
// One book or file, as the server list, the selection list and the device
// list all hold it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class C_FileData {
public:
    const std::wstring& DisplayPath() const { return m_displayPath; }
    const std::wstring& ServerName() const { return m_serverName; }
    const std::wstring& SizeText() const { return m_sizeText; }
    const std::wstring& HeaderFile() const { return m_headerFile; }
    const std::wstring& DataFile() const { return m_dataFile; }

    void SetDisplayPath(const std::wstring& text) { m_displayPath = text; }
    void SetServerName(const std::wstring& text) { m_serverName = text; }
    void SetSizeText(const std::wstring& text) { m_sizeText = text; }
    void SetHeaderFile(const std::wstring& text) { m_headerFile = text; }
    void SetDataFile(const std::wstring& text) { m_dataFile = text; }

    // The size text as the runtime's wide-text-to-integer conversion reads
    // it, in 64 bits: books beyond 2 GiB count right.
    int64_t Size() const;

    int64_t BytesReceived() const { return m_bytesReceived; }
    void SetBytesReceived(int64_t count) { m_bytesReceived = count; }

    const std::vector<unsigned char>& HeaderBytes() const { return m_headerBytes; }
    void ClearHeaderBytes() { m_headerBytes.clear(); }
    void AppendHeaderBytes(const void* data, std::size_t count);

    bool HeaderDone() const { return m_headerDone != 0; }
    void SetHeaderDone(bool done) { m_headerDone = done ? 1 : 0; }
    bool DataDone() const { return m_dataDone != 0; }
    void SetDataDone(bool done) { m_dataDone = done ? 1 : 0; }

    float Progress() const { return m_progress; }
    void SetProgress(float percent) { m_progress = percent; }

    // Archives are named by ".zip" anywhere in the server name, exact case.
    bool IsZip() const;
    // Ready for another download: the texts stay.
    void Reset();

private:
    std::wstring m_displayPath;
    std::wstring m_serverName;
    std::wstring m_sizeText;
    std::wstring m_headerFile;
    std::wstring m_dataFile;
    int64_t m_bytesReceived = 0;
    std::vector<unsigned char> m_headerBytes;
    int32_t m_headerDone = 0;
    int32_t m_dataDone = 0;
    float m_progress = 0.0f;
};
