/*
 * Files plug-ins for one extension point and finds them by position or by id. Each plug-in gets a
 * record that is owned here and deleted with the point; the plug-in lookups unwrap the record that
 * the delegate lookups return.
 */
#include "C_PiExtensionPoint.h"

#include <memory>

C_PiExtensionPoint::C_PiExtensionPoint(const wchar_t* id) : m_id(id ? id : L"") { m_records.reserve(10); }

C_PiExtensionPoint::~C_PiExtensionPoint()
{
    for (C_PiPluginDelegate* record : m_records) delete record;
}

I_PiPlugin* C_PiExtensionPoint::GetPluginAt(unsigned int index)
{
    return index < m_records.size() ? m_records[index]->GetPlugin() : nullptr;
}

I_PiPlugin* C_PiExtensionPoint::FindPlugin(const wchar_t* pluginId)
{
    C_PiPluginDelegate* record = FindPluginDelegate(pluginId);
    return record ? record->GetPlugin() : nullptr;
}

C_PiPluginDelegate* C_PiExtensionPoint::InsertPlugin(I_PiPlugin* plugin)
{
    if (plugin == nullptr) return nullptr;
    const wchar_t* id = plugin->GetPluginID();
    // A plug-in without an id is filed under the empty key. FindPluginDelegate refuses an empty
    // id, so such a plug-in is reached by index only.
    std::wstring key = id ? id : L"";
    auto found = m_byId.find(key);
    if (found != m_byId.end()) return found->second;
    auto record = std::make_unique<C_PiPluginDelegate>(plugin);
    // Reserving first keeps push_back from throwing after the map entry exists, which would leave
    // the map pointing at a record the unique_ptr has deleted.
    m_records.reserve(m_records.size() + 1);
    m_byId.emplace(key, record.get());
    m_records.push_back(record.get());
    return record.release();
}

C_PiPluginDelegate* C_PiExtensionPoint::FindPluginDelegate(const wchar_t* pluginId)
{
    if (pluginId == nullptr || pluginId[0] == L'\0') return nullptr;
    auto found = m_byId.find(pluginId);
    return found != m_byId.end() ? found->second : nullptr;
}

C_PiPluginDelegate* C_PiExtensionPoint::GetPluginDelegateAt(unsigned int index)
{
    return index < m_records.size() ? m_records[index] : nullptr;
}
