/*
 * Turns a record's size text into a number, collects its header bytes and clears its download
 * state.
 */
#include "tool/device/C_FileData.h"

#include <cwchar>
#include <cstdlib>

int64_t C_FileData::Size() const
{
    // Reading stops at the first non-digit: "120 KB" gives 120, a text without leading digits 0.
    return static_cast<int64_t>(std::wcstoll(m_sizeText.c_str(), nullptr, 10));
}

void C_FileData::AppendHeaderBytes(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_headerBytes.insert(m_headerBytes.end(), bytes, bytes + count);
}

bool C_FileData::IsZip() const
{
    return m_serverName.find(L".zip") != std::wstring::npos;
}

void C_FileData::Reset()
{
    m_progress = 0.0f;
    m_bytesReceived = 0;
    m_headerDone = 0;
    m_dataDone = 0;
    m_headerBytes.clear();
}
