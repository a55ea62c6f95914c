/*
 * Keeps extension points reachable by position and by id, with each point present in both
 * structures. Points are created on first request, and the plug-in lookups find the point first
 * and then pass the question on to it. Null and empty ids are refused, so they never become a key.
 */
#include "C_PiExtensionContainer.h"

#include <new>

C_PiExtensionContainer::C_PiExtensionContainer() { m_points.reserve(1000); }

C_PiExtensionContainer::~C_PiExtensionContainer() { RemoveAll(); }

C_PiExtensionPoint* C_PiExtensionContainer::GetOrCreateExtensionPoint(const wchar_t* id)
{
    if (id == nullptr || id[0] == L'\0') return nullptr;
    if (C_PiExtensionPoint* existing = FindExtensionPoint(id)) return existing;
    C_PiExtensionPoint* point = CreateExtensionPoint(id);
    if (point == nullptr) return nullptr;
    try {
        // Making room first means the push_back below cannot throw, so once the map holds the
        // point the list is sure to get it too. If an allocation inside this block fails, the
        // point is in neither structure and can be destroyed.
        m_points.reserve(m_points.size() + 1);
        m_byId.emplace(id, point);
    } catch (const std::bad_alloc&) {
        DestroyExtensionPoint(point);
        return nullptr;
    }
    m_points.push_back(point);
    return point;
}

unsigned int C_PiExtensionContainer::GetExtensionPointCount() { return static_cast<unsigned int>(m_points.size()); }

C_PiExtensionPoint* C_PiExtensionContainer::GetExtensionPointAt(unsigned int index)
{
    // With 3 points, index 2 gives the last one and index 3 gives null.
    return index < m_points.size() ? m_points[index] : nullptr;
}

C_PiExtensionPoint* C_PiExtensionContainer::FindExtensionPoint(const wchar_t* id)
{
    if (id == nullptr || id[0] == L'\0') return nullptr;
    auto found = m_byId.find(id);
    return found != m_byId.end() ? found->second : nullptr;
}

C_PiPluginDelegate* C_PiExtensionContainer::FindPluginDelegate(const wchar_t* extensionPointId,
                                                               const wchar_t* pluginId)
{
    C_PiExtensionPoint* point = FindExtensionPoint(extensionPointId);
    return point ? point->FindPluginDelegate(pluginId) : nullptr;
}

I_PiPlugin* C_PiExtensionContainer::FindPlugin(const wchar_t* extensionPointId, const wchar_t* pluginId)
{
    C_PiExtensionPoint* point = FindExtensionPoint(extensionPointId);
    return point ? point->FindPlugin(pluginId) : nullptr;
}

void C_PiExtensionContainer::RemoveAll()
{
    // The map only borrows its pointers and is emptied before they dangle; the list does the
    // deleting, so each point is freed once.
    m_byId.clear();
    for (C_PiExtensionPoint* point : m_points) DestroyExtensionPoint(point);
    m_points.clear();
}

C_PiExtensionPoint* C_PiExtensionContainer::CreateExtensionPoint(const wchar_t* id)
{
    if (id == nullptr || id[0] == L'\0') return nullptr;
    try {
        // The constructor copies the id and reserves memory, so it can throw just as new can; both
        // end as null.
        return new C_PiExtensionPoint(id);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void C_PiExtensionContainer::DestroyExtensionPoint(C_PiExtensionPoint* point) { delete point; }
