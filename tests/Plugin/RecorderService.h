#pragma once
// The service of the recording test bundles.
#include "shared/plugin/PluginInterfaces.h"

class I_PbRecorder : public I_PiPlugin {
public:
    // "A" or "B": which library the plug-in lives in.
    virtual const wchar_t* BundleName() = 0;
};
