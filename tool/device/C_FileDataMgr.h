#pragma once
// An ordered list that owns its records; references handed out stay valid
// while the record is in the list.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include "tool/device/C_FileData.h"

class C_FileDataMgr {
public:
    C_FileDataMgr() = default;
    virtual ~C_FileDataMgr() = default;
    C_FileDataMgr(const C_FileDataMgr&) = delete;
    C_FileDataMgr& operator=(const C_FileDataMgr&) = delete;

    C_FileData& AddNew();
    // Removes that very record; a record of another list leaves this one as it is.
    void Remove(const C_FileData& record);
    void Clear();
    // First record whose server name matches, ignoring case; null when none.
    C_FileData* FindByServerName(const std::wstring& serverName);
    // The index must be below Count().
    C_FileData& At(std::size_t index);
    const C_FileData& At(std::size_t index) const;
    std::size_t Count() const { return m_records.size(); }

private:
    std::vector<std::shared_ptr<C_FileData>> m_records;
};
