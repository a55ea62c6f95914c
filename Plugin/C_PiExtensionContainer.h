/*
 * Creates, finds and deletes extension points, and answers plug-in lookups by going through the
 * point that holds the plug-in. Callers get plain pointers that stay valid until RemoveAll or
 * destruction and must not delete them.
 */
#pragma once
// Owns the extension points: a list in creation order for indexed access and
// a map by id for lookups.
#include <map>
#include <string>
#include <vector>

#include "C_PiExtensionPoint.h"

class C_PiExtensionContainer {
public:
    C_PiExtensionContainer();
    C_PiExtensionContainer(const C_PiExtensionContainer&) = delete;
    C_PiExtensionContainer& operator=(const C_PiExtensionContainer&) = delete;
    virtual ~C_PiExtensionContainer();

    // Null for a null or empty id, and when memory runs out.
    virtual C_PiExtensionPoint* GetOrCreateExtensionPoint(const wchar_t* id);
    virtual unsigned int GetExtensionPointCount();
    virtual C_PiExtensionPoint* GetExtensionPointAt(unsigned int index);
    virtual C_PiExtensionPoint* FindExtensionPoint(const wchar_t* id);
    virtual C_PiPluginDelegate* FindPluginDelegate(const wchar_t* extensionPointId, const wchar_t* pluginId);
    virtual I_PiPlugin* FindPlugin(const wchar_t* extensionPointId, const wchar_t* pluginId);
    virtual void RemoveAll();
    virtual C_PiExtensionPoint* CreateExtensionPoint(const wchar_t* id);
    virtual void DestroyExtensionPoint(C_PiExtensionPoint* point);

private:
    std::vector<C_PiExtensionPoint*> m_points;
    // Holds the same pointers as m_points, which is the one used for deletion.
    std::map<std::wstring, C_PiExtensionPoint*> m_byId;
};
