/*
 * Walks a configuration file depth first and acts on each element as it is met: extension points
 * are created, plug-ins are fetched from their bundles and filed, settings go to the enclosing
 * plug-in, and a further file is read on the spot. Collaborations are only noted during the walk.
 * Build connects them in a second pass, so a plug-in may name a collaborator that is filed later
 * or in another file of the chain. A file or plug-in that cannot be loaded brings up an error box,
 * and the walk goes on with the rest.
 */
#include "C_PiPluginBuilder.h"

#include <windows.h>
#include <algorithm>
#include <memory>

#include "ErrorBox.h"
#include "ProviderNode.h"
#include "UpperCase.h"
#include "tool/ui/AppPaths.h"

namespace {
std::wstring TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

bool IsDisabled(C_PiPluginConfigFileContentProvider* provider, ConfigNode node)
{
    // Only the exact text 0 disables. A missing attribute reads as empty and leaves the node
    // enabled, as does a value such as false.
    return provider->GetAttribute(node, L"Enable") == L"0";
}

// The same file under any spelling: full path, upper case.
std::wstring FileIdentity(const std::wstring& path)
{
    std::vector<wchar_t> buffer(32768);
    DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // Zero means failure. When the buffer is too small the call returns the size it needs, so a
    // length at or above the buffer size is no usable path either. Both cases fall back to the
    // path as written, in upper case.
    if (length == 0 || length >= buffer.size()) return ToUpperOrdinal(path);
    return ToUpperOrdinal(std::wstring(buffer.data(), length));
}

// Marks a file as being read for as long as its walk runs.
class FileBeingRead {
public:
    FileBeingRead(std::vector<std::wstring>& files, std::wstring identity) : m_files(files)
    {
        m_files.push_back(std::move(identity));
    }
    // Removing the last entry is right because marks nest: the mark of an inner file ends before
    // that of the file naming it.
    ~FileBeingRead() { m_files.pop_back(); }
    FileBeingRead(const FileBeingRead&) = delete;
    FileBeingRead& operator=(const FileBeingRead&) = delete;

private:
    std::vector<std::wstring>& m_files;
};

// Lets a unique_ptr give a provider back through the loader that opened it, since the loader
// decides how providers are allocated and freed.
struct ProviderRelease {
    C_PiPluginConfigFileLoader* loader;
    void operator()(C_PiPluginConfigFileContentProvider* provider) const { loader->ReleaseProvider(provider); }
};
using ProviderOwner = std::unique_ptr<C_PiPluginConfigFileContentProvider, ProviderRelease>;
}  // namespace

// Null comes back only for a null facade or a missing file name. An unreadable file is reported by
// LoadPluginFile and still yields the container.
C_PiExtensionContainer* C_PiPluginBuilder::Build(const wchar_t* configFile, I_PiPluginFacade* facade)
{
    if (facade == nullptr || configFile == nullptr || configFile[0] == L'\0') return nullptr;
    LoadPluginFile(configFile);
    C_PiExtensionContainer* extensions = GetExtensionContainer();
    unsigned int count = extensions->GetExtensionPointCount();
    for (unsigned int i = 0; i < count; ++i) {
        C_PiExtensionPoint* point = extensions->GetExtensionPointAt(i);
        for (unsigned int j = 0; j < point->GetPluginCount(); ++j) {
            C_PiPluginDelegate* record = point->GetPluginDelegateAt(j);
            // Facade and collaborators are handed out plug-in by plug-in, so a collaborator that
            // stands later in the order may be passed on before its own SetFacade has run.
            record->GetPlugin()->SetFacade(facade);
            record->ConnectCollaborators(extensions);
        }
    }
    return extensions;
}

void C_PiPluginBuilder::LoadPluginFile(const wchar_t* path)
{
    std::wstring identity = FileIdentity(TextOrEmpty(path));
    // If A names B and B names A, the list holds A and B when A comes up again, and that second A
    // is refused. A file whose walk has ended is no longer listed, so naming it again reads it
    // again.
    if (std::find(m_filesBeingRead.begin(), m_filesBeingRead.end(), identity) != m_filesBeingRead.end()) {
        ShowErrorBox(L"Can not load plugin file:\n" + TextOrEmpty(path));
        return;
    }
    FileBeingRead mark(m_filesBeingRead, identity);
    ReadPluginFile(path);
}

void C_PiPluginBuilder::ReadPluginFile(const wchar_t* path)
{
    C_PiPluginConfigFileLoader* loader = GetConfigFileLoader();
    ProviderOwner provider(loader->LoadFile(path), ProviderRelease{loader});
    if (!provider) {
        ShowErrorBox(L"Can not load plugin file:\n" + TextOrEmpty(path));
        return;
    }
    ProviderNode root(provider.get(), provider->GetRootNode());
    if (!root) {
        // The provider goes before the box appears, so the file's document is not held while the
        // user reads the message.
        provider.reset();
        ShowErrorBox(L"Illegal plugin file format:\n" + TextOrEmpty(path));
        return;
    }
    // The root is declared after the provider, so it is given back first.
    ProcessChildren(provider.get(), root.get());
}

void C_PiPluginBuilder::ProcessChildren(C_PiPluginConfigFileContentProvider* provider, ConfigNode node)
{
    ProviderNode child(provider, provider->GetFirstChild(node));
    while (child) {
        // False skips the whole subtree, but the siblings after it are still visited.
        if (ProcessNode(provider, child.get())) ProcessChildren(provider, child.get());
        // The sibling has to be fetched while the current child is still held, because the
        // provider steps from that child.
        ProviderNode sibling(provider, provider->GetNextSibling(child.get()));
        child = std::move(sibling);
    }
}

bool C_PiPluginBuilder::ProcessNode(C_PiPluginConfigFileContentProvider* provider, ConfigNode node)
{
    switch (provider->GetNodeKind(node)) {
    case ConfigNodeKind::ExtensionPoint:
        // Disabling a point also leaves out the plug-ins inside it, and no bundle is loaded on
        // their account.
        if (IsDisabled(provider, node)) return false;
        GetExtensionContainer()->GetOrCreateExtensionPoint(provider->GetAttribute(node, L"ID").c_str());
        return true;
    case ConfigNodeKind::Plugin: {
        if (IsDisabled(provider, node)) return false;
        ProviderNode parent(provider, provider->GetParentNode(node));
        // A Plugin element outside an ExtensionPoint files nothing, yet the walk still goes into
        // it.
        if (!parent || provider->GetNodeKind(parent.get()) != ConfigNodeKind::ExtensionPoint) return true;
        std::wstring bundlePath = ResolvePath(provider, provider->GetAttribute(node, L"Bundle").c_str());
        CreatePlugin(provider->GetAttribute(parent.get(), L"ID").c_str(), provider->GetAttribute(node, L"ID").c_str(),
                     bundlePath.c_str());
        return true;
    }
    // A Plugin element is processed before its children, so its record is already filed when a
    // child looks it up. When no record is found, the child's content is dropped without a
    // message.
    case ConfigNodeKind::AdditionalInformation:
        if (C_PiPluginDelegate* record = FindPluginDelegate(provider, node))
            record->GetPlugin()->SetAdditionalInformation(provider->GetNodeText(node).c_str());
        return true;
    case ConfigNodeKind::Collaboration:
        if (C_PiPluginDelegate* record = FindPluginDelegate(provider, node))
            record->AddCollaboration(provider->GetAttribute(node, L"ExtensionPointID").c_str(),
                                     provider->GetAttribute(node, L"PluginID").c_str());
        return true;
    case ConfigNodeKind::ExtraConfig:
        // The plug-in gets the live node, not its text; the reference belongs to the walk.
        if (C_PiPluginDelegate* record = FindPluginDelegate(provider, node)) record->GetPlugin()->SetExtraConfig(node);
        return true;
    case ConfigNodeKind::NextPluginFile:
        // The named file is read to its end before the next sibling here, so its points and
        // plug-ins are filed in the middle of this file's order.
        LoadPluginFile(ResolvePath(provider, provider->GetNodeText(node).c_str()).c_str());
        return true;
    case ConfigNodeKind::Other:
    case ConfigNodeKind::File:
        break;
    }
    return true;
}

void C_PiPluginBuilder::CreatePlugin(const wchar_t* extensionPointId, const wchar_t* pluginId,
                                     const wchar_t* bundlePath)
{
    I_PiBundle* bundle = GetBundleContainer()->GetOrLoadBundle(bundlePath);
    if (bundle == nullptr) {
        ShowErrorBox(L"Can not create bundle:\n" + TextOrEmpty(bundlePath));
        return;
    }
    I_PiPlugin* plugin = bundle->FindPlugin(extensionPointId, pluginId);
    if (plugin == nullptr) {
        ShowErrorBox(L"Can not retrieve plugin from bundle:\nExtension ID: " + TextOrEmpty(extensionPointId) +
                     L"\nPlugin ID: " + TextOrEmpty(pluginId) + L"\nBundle: " + TextOrEmpty(bundlePath));
        return;
    }
    // Usually finds the point that ProcessNode created for the enclosing element. Null is left for
    // an empty id or a failed allocation.
    C_PiExtensionPoint* point = GetExtensionContainer()->GetOrCreateExtensionPoint(extensionPointId);
    if (point == nullptr) {
        ShowErrorBox(L"Internal memory error!");
        return;
    }
    point->InsertPlugin(plugin);
}

std::wstring C_PiPluginBuilder::ResolvePath(C_PiPluginConfigFileContentProvider* provider, const wchar_t* path)
{
    std::wstring written = TextOrEmpty(path);
    // An empty path stays empty instead of becoming the folder, so that GetOrLoadBundle and
    // LoadFile refuse it.
    if (written.empty()) return written;
    std::wstring folder = provider ? TextOrEmpty(provider->GetFolder()) : std::wstring();
    std::wstring full = MakeFullPath(folder, written);
    return full.empty() ? written : full;
}

C_PiPluginDelegate* C_PiPluginBuilder::FindPluginDelegate(C_PiPluginConfigFileContentProvider* provider,
                                                          ConfigNode node)
{
    // Climbs exactly two levels, from the node to its Plugin and on to the ExtensionPoint. A node
    // nested deeper inside the plug-in gets null.
    ProviderNode plugin(provider, provider->GetParentNode(node));
    if (!plugin || provider->GetNodeKind(plugin.get()) != ConfigNodeKind::Plugin) return nullptr;
    ProviderNode extensionPoint(provider, provider->GetParentNode(plugin.get()));
    if (!extensionPoint || provider->GetNodeKind(extensionPoint.get()) != ConfigNodeKind::ExtensionPoint)
        return nullptr;
    // The ID attribute is compared with the id the plug-in itself reported when it was filed, so
    // the two have to agree.
    return GetExtensionContainer()->FindPluginDelegate(provider->GetAttribute(extensionPoint.get(), L"ID").c_str(),
                                                       provider->GetAttribute(plugin.get(), L"ID").c_str());
}
