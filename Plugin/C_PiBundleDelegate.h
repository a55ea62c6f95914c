#pragma once
// One loaded bundle library and the bundle object it hands out.
#include "shared/plugin/T_ServiceDelegate.h"

class C_PiBundleDelegate : public T_ServiceDelegate<I_PiBundle> {
public:
    // A library that does not serve as a bundle is freed at once: held by
    // the framework, a library that refers back to the framework (or is the
    // framework itself) would keep it from ever being freed.
    virtual bool LoadBundle(const wchar_t* path)
    {
        if (Load(path, kBundleServiceId)) return true;
        Unload();
        return false;
    }
    virtual void UnloadBundle() { Unload(); }
    virtual I_PiBundle* GetBundle() { return Get(); }
};
