#pragma once
// Loads each bundle library once. The key is the library path in upper case,
// so paths that differ only in letter case name one bundle; a bundle that
// failed to load keeps its entry and is not tried again.
#include <map>
#include <string>

#include "C_PiBundleDelegate.h"

class C_PiBundleContainer {
public:
    C_PiBundleContainer() = default;
    C_PiBundleContainer(const C_PiBundleContainer&) = delete;
    C_PiBundleContainer& operator=(const C_PiBundleContainer&) = delete;
    virtual ~C_PiBundleContainer();

    virtual I_PiBundle* GetOrLoadBundle(const wchar_t* path);
    // Frees the libraries in ascending key order.
    virtual void UnloadAll();
    virtual C_PiBundleDelegate* CreateDelegate();
    virtual void DestroyDelegate(C_PiBundleDelegate* delegate);

private:
    std::map<std::wstring, C_PiBundleDelegate*> m_bundles;
};
