#pragma once
// Opens configuration files for the builder; a provider lives from LoadFile
// to ReleaseProvider.
#include "C_PiPluginConfigFileContentProvider.h"

class C_PiPluginConfigFileLoader {
public:
    virtual ~C_PiPluginConfigFileLoader() = default;
    // An open provider owned by the caller, or null when the file cannot be read.
    virtual C_PiPluginConfigFileContentProvider* LoadFile(const wchar_t* path);
    virtual void ReleaseProvider(C_PiPluginConfigFileContentProvider* provider);
};
