#pragma once
// The binary contract between the host, the framework library and every
// bundle library. Interfaces hold virtual operations only and declare no
// destructor: objects are never deleted through them, and every pointer
// handed out stays valid until the library that owns it is freed.
// The order of the operations is part of the contract; never reorder.
#include <windows.h>

struct IXMLDOMNode;
class I_PiExtensionPoint;
class I_PiPlugin;

class I_PiPluginFacade {
public:
    virtual bool Initialize(const wchar_t* configFile) = 0;
    virtual unsigned int GetExtensionPointCount() = 0;
    virtual I_PiExtensionPoint* GetExtensionPointAt(unsigned int index) = 0;
    virtual I_PiExtensionPoint* FindExtensionPoint(const wchar_t* extensionPointId) = 0;
    virtual I_PiPlugin* FindPlugin(const wchar_t* extensionPointId, const wchar_t* pluginId) = 0;
};

class I_PiExtensionPoint {
public:
    virtual const wchar_t* GetID() = 0;
    virtual unsigned int GetPluginCount() = 0;
    virtual I_PiPlugin* GetPluginAt(unsigned int index) = 0;
    virtual I_PiPlugin* FindPlugin(const wchar_t* pluginId) = 0;
};

class I_PiBundle {
public:
    virtual I_PiPlugin* FindPlugin(const wchar_t* interfaceId, const wchar_t* pluginId) = 0;
    virtual unsigned int GetPluginCount() = 0;
    virtual I_PiPlugin* GetPluginAt(unsigned int index) = 0;
};

// Base of every plug-in service interface (I_Pb...). A caller converts an
// I_PiPlugin to its service interface with dynamic_cast.
class I_PiPlugin {
public:
    virtual const wchar_t* GetInterfaceID() = 0;
    virtual const wchar_t* GetPluginID() = 0;
    virtual void SetAdditionalInformation(const wchar_t* text) = 0;
    virtual void AddCollaborator(I_PiPlugin* collaborator) = 0;
    // The node is valid only during the call; keep it with AddRef.
    virtual void SetExtraConfig(IXMLDOMNode* node) = 0;
    virtual I_PiPluginFacade* GetFacade() = 0;
    virtual void SetFacade(I_PiPluginFacade* facade) = 0;
};

// The one export of every library of the plug-in system, by the undecorated
// name "GetServiceInstance" (a .def file keeps it so in 32-bit builds).
// Returns non-zero and stores the library's static service object only for
// the library's own service id. Ours are WINAPI (__stdcall), and a host calls
// them so. The framework and our hosts call every library's export through
// CallGetServiceInstance (ServiceExportCall.h), so a bundle whose export is
// a plain __cdecl function loads too.
extern "C" typedef int (WINAPI* GetServiceInstanceFn)(const wchar_t* serviceId, void** service);

inline constexpr char kGetServiceInstanceExport[] = "GetServiceInstance";
inline constexpr wchar_t kPluginFacadeServiceId[] = L"I_PiPluginFacade@VYR3DownloadTool";
inline constexpr wchar_t kBundleServiceId[] = L"I_PiBundle";
