#include "tool/device/C_FileDataMgr.h"

#include <algorithm>
#include <cwchar>

C_FileData& C_FileDataMgr::AddNew()
{
    m_records.push_back(std::make_shared<C_FileData>());
    return *m_records.back();
}

void C_FileDataMgr::Remove(const C_FileData& record)
{
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&record](const std::shared_ptr<C_FileData>& held) { return held.get() == &record; });
    if (it != m_records.end()) m_records.erase(it);
}

void C_FileDataMgr::Clear()
{
    m_records.clear();
}

C_FileData* C_FileDataMgr::FindByServerName(const std::wstring& serverName)
{
    for (const auto& record : m_records) {
        if (_wcsicmp(record->ServerName().c_str(), serverName.c_str()) == 0) return record.get();
    }
    return nullptr;
}

C_FileData& C_FileDataMgr::At(std::size_t index)
{
    return *m_records.at(index);
}

const C_FileData& C_FileDataMgr::At(std::size_t index) const
{
    return *m_records.at(index);
}
