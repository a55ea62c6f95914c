/*
 * Opens a configuration file through the XML provider and hands the provider out only after Open
 * has succeeded; until then a unique_ptr holds it, so a failed open deletes it.
 */
#include "C_PiPluginConfigFileLoader.h"

#include <memory>
#include <new>

#include "C_PiPluginXMLConfigFileContentProvider.h"

C_PiPluginConfigFileContentProvider* C_PiPluginConfigFileLoader::LoadFile(const wchar_t* path)
{
    if (path == nullptr || path[0] == L'\0') return nullptr;
    std::unique_ptr<C_PiPluginConfigFileContentProvider> provider(new (std::nothrow)
                                                                      C_PiPluginXMLConfigFileContentProvider);
    if (!provider || !provider->Open(path)) return nullptr;
    return provider.release();
}

void C_PiPluginConfigFileLoader::ReleaseProvider(C_PiPluginConfigFileContentProvider* provider) { delete provider; }
