#pragma once
// An ordered list that owns its records; references handed out stay valid
// while the record is in the list. One thread may change the list while
// another reads it: every operation holds the list's lock.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "tool/device/C_FileData.h"

class C_FileDataMgr {
public:
    C_FileDataMgr() = default;
    virtual ~C_FileDataMgr() = default;
    C_FileDataMgr(const C_FileDataMgr&) = delete;
    C_FileDataMgr& operator=(const C_FileDataMgr&) = delete;

    C_FileData& AddNew();
    // Appends a record filled beforehand, so that a reader on another thread
    // never meets it half made.
    C_FileData& Add(C_FileData record);
    // Removes that very record; a record of another list leaves this one as it is.
    void Remove(const C_FileData& record);
    // Removes all these records in one pass over the list.
    void RemoveAll(const std::unordered_set<const C_FileData*>& records);
    void Clear();
    // First record whose server name matches, ignoring case as the runtime's
    // _wcsicmp does; null when none. Records are looked up by an index that
    // takes a record's server name at the first look-up after the record was
    // added: a name is set once, right after AddNew.
    C_FileData* FindByServerName(const std::wstring& serverName);
    // The index must be below Count().
    C_FileData& At(std::size_t index);
    const C_FileData& At(std::size_t index) const;
    std::size_t Count() const;

    // The records themselves, in order: they stay alive for the holder also
    // when the list drops them meanwhile.
    std::vector<std::shared_ptr<C_FileData>> Records() const;
    // Makes this list hold copies of other's records.
    void CopyFrom(const C_FileDataMgr& other);
    // Exchanges the records of the two lists: a list filled on the side
    // takes another's place at once.
    void Swap(C_FileDataMgr& other);

    // Names with equal keys are the names FindByServerName takes for equal.
    static std::wstring ServerNameKey(const std::wstring& serverName);

private:
    void IndexNewRecords();
    void ForgetIndex();

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<C_FileData>> m_records;
    // Records by their server name's key, each key's records in list order;
    // the records from m_indexed on are not in it yet.
    std::unordered_map<std::wstring, std::vector<C_FileData*>> m_byServerName;
    std::size_t m_indexed = 0;
};
