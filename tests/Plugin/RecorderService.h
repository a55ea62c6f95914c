#pragma once
// The service of the recording test bundles.
#include "shared/plugin/PluginInterfaces.h"

class I_PbRecorder : public I_PiPlugin {
public:
    // Which library the plug-in lives in ("A", "B", "Stdcall", "Cdecl").
    virtual const wchar_t* BundleName() = 0;
};
