/*
 * Keeps the records in list order and finds them by server name through an index built only as
 * look-ups need it. The index covers the first m_indexed records: Add and AddNew append behind
 * that mark, and FindByServerName indexes the rest before it looks. Whatever removes or replaces
 * records must adjust both or call ForgetIndex, which makes the next look-up start over.
 * IndexNewRecords and ForgetIndex take no lock themselves; their callers hold it.
 */
#include "tool/device/C_FileDataMgr.h"

#include <algorithm>
#include <cwctype>

C_FileData& C_FileDataMgr::AddNew()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_records.push_back(std::make_shared<C_FileData>());
    return *m_records.back();
}

C_FileData& C_FileDataMgr::Add(C_FileData record)
{
    auto held = std::make_shared<C_FileData>(std::move(record));
    std::lock_guard<std::mutex> hold(m_lock);
    m_records.push_back(std::move(held));
    return *m_records.back();
}

void C_FileDataMgr::Remove(const C_FileData& record)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&record](const std::shared_ptr<C_FileData>& held) { return held.get() == &record; });
    if (it == m_records.end()) return;
    const std::size_t position = static_cast<std::size_t>(it - m_records.begin());
    // Only records before m_indexed are in the index: with five records and m_indexed 3, removing
    // position 1 lowers it to 2, removing position 4 leaves it at 3.
    if (position < m_indexed) {
        auto key = m_byServerName.find(ServerNameKey(record.ServerName()));
        if (key == m_byServerName.end()) {
            ForgetIndex();  // renamed since it was indexed: the index is built anew
        } else {
            std::vector<C_FileData*>& held = key->second;
            held.erase(std::remove(held.begin(), held.end(), &record), held.end());
            // FindByServerName takes front() of whatever it finds, so no key may stay with an
            // empty vector.
            if (held.empty()) m_byServerName.erase(key);
            --m_indexed;
        }
    }
    // Comes last, because this may destroy the record whose name was read above.
    m_records.erase(it);
}

void C_FileDataMgr::RemoveAll(const std::unordered_set<const C_FileData*>& records)
{
    if (records.empty()) return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&records](const std::shared_ptr<C_FileData>& held) {
                                       return records.count(held.get()) != 0;
                                   }),
                    m_records.end());
    ForgetIndex();
}

void C_FileDataMgr::Clear()
{
    // Outlives the lock, so records dropped here are destroyed after it is released.
    std::vector<std::shared_ptr<C_FileData>> dropped;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        dropped.swap(m_records);
        ForgetIndex();
    }
}

C_FileData* C_FileDataMgr::FindByServerName(const std::wstring& serverName)
{
    std::lock_guard<std::mutex> hold(m_lock);
    IndexNewRecords();
    auto found = m_byServerName.find(ServerNameKey(serverName));
    return found == m_byServerName.end() ? nullptr : found->second.front();
}

C_FileData& C_FileDataMgr::At(std::size_t index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // at() throws std::out_of_range for an index past the end.
    return *m_records.at(index);
}

const C_FileData& C_FileDataMgr::At(std::size_t index) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return *m_records.at(index);
}

std::size_t C_FileDataMgr::Count() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_records.size();
}

std::vector<std::shared_ptr<C_FileData>> C_FileDataMgr::Records() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_records;
}

void C_FileDataMgr::CopyFrom(const C_FileDataMgr& other)
{
    if (&other == this) return;
    // The two locks are never held together, so lists copied into each other by two threads cannot
    // deadlock.
    std::vector<std::shared_ptr<C_FileData>> copies;
    {
        std::lock_guard<std::mutex> hold(other.m_lock);
        copies.reserve(other.m_records.size());
        for (const std::shared_ptr<C_FileData>& record : other.m_records)
            copies.push_back(std::make_shared<C_FileData>(*record));
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_records.swap(copies);
    ForgetIndex();
}

void C_FileDataMgr::Swap(C_FileDataMgr& other)
{
    if (&other == this) return;
    // Takes both locks without deadlock, even if another thread swaps the same lists the other way
    // round.
    std::scoped_lock hold(m_lock, other.m_lock);
    m_records.swap(other.m_records);
    // The index holds pointers to the records, not positions, so it can move along with them.
    m_byServerName.swap(other.m_byServerName);
    std::swap(m_indexed, other.m_indexed);
}

// _wcsicmp compares the runtime's lower case of each unit: equal keys are
// exactly the names it finds equal.
std::wstring C_FileDataMgr::ServerNameKey(const std::wstring& serverName)
{
    std::wstring key = serverName;
    for (wchar_t& unit : key) unit = static_cast<wchar_t>(std::towlower(unit));
    return key;
}

void C_FileDataMgr::IndexNewRecords()
{
    for (; m_indexed < m_records.size(); ++m_indexed) {
        C_FileData* record = m_records[m_indexed].get();
        m_byServerName[ServerNameKey(record->ServerName())].push_back(record);
    }
}

void C_FileDataMgr::ForgetIndex()
{
    m_byServerName.clear();
    m_indexed = 0;
}
