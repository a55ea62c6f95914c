/*
 * Maps library paths to delegates, creating and loading one at the first request for a path and
 * answering later requests from the map.
 */
#include "C_PiBundleContainer.h"

#include <new>

#include "UpperCase.h"

// Virtual calls made from a destructor stay in this class, so overrides of UnloadAll or
// DestroyDelegate in a derived class are not reached from here.
C_PiBundleContainer::~C_PiBundleContainer() { UnloadAll(); }

I_PiBundle* C_PiBundleContainer::GetOrLoadBundle(const wchar_t* path)
{
    if (path == nullptr || path[0] == L'\0') return nullptr;
    std::wstring key = ToUpperOrdinal(path);
    auto found = m_bundles.find(key);
    if (found != m_bundles.end()) return found->second->GetBundle();
    C_PiBundleDelegate* delegate = CreateDelegate();
    if (delegate == nullptr) return nullptr;
    try {
        m_bundles.emplace(key, delegate);
    } catch (const std::bad_alloc&) {
        DestroyDelegate(delegate);
        return nullptr;
    }
    // The load gets the upper-case key, not the path as the caller spelled it.
    delegate->LoadBundle(key.c_str());
    return delegate->GetBundle();
}

void C_PiBundleContainer::UnloadAll()
{
    for (auto& entry : m_bundles) DestroyDelegate(entry.second);
    m_bundles.clear();
}

C_PiBundleDelegate* C_PiBundleContainer::CreateDelegate() { return new (std::nothrow) C_PiBundleDelegate; }

void C_PiBundleContainer::DestroyDelegate(C_PiBundleDelegate* delegate) { delete delegate; }
