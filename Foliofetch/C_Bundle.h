#pragma once
// The bundle the library hands out: its one plug-in, C_Foliofetch.
#include "C_Foliofetch.h"
#include "shared/plugin/T_BundleTemplate.h"

class C_Bundle : public T_BundleTemplate<I_PiBundle> {
public:
    C_Bundle();
    virtual void RegisterPlugins();

private:
    C_Foliofetch m_foliofetch;
};
