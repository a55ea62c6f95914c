#pragma once
// A plug-in service interface used only by the tests.
#include "shared/plugin/PluginInterfaces.h"

class I_PbTestService : public I_PiPlugin {
public:
    virtual const wchar_t* BundleName() = 0;
};
