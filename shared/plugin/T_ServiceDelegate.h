/*
 * Load brings in a library, asks its export for the service named by serviceId and keeps the
 * answer for Get. The library stays loaded as long as the delegate holds it, because the service
 * object lives inside it; Unload or the destructor ends both.
 */
#pragma once
// Loads one library and holds one service object from it.
#include "PluginInterfaces.h"
#include "ServiceExportCall.h"

template <class Service>
class T_ServiceDelegate {
public:
    T_ServiceDelegate() = default;
    // A copy would hold the same module and free it a second time.
    T_ServiceDelegate(const T_ServiceDelegate&) = delete;
    T_ServiceDelegate& operator=(const T_ServiceDelegate&) = delete;

    virtual ~T_ServiceDelegate()
    {
        if (m_module != nullptr) ::FreeLibrary(m_module);
    }

    virtual bool Load(const wchar_t* libraryPath, const wchar_t* serviceId)
    {
        // The old library goes first, so even a Load that fails leaves Get returning null.
        Unload();
        if (libraryPath == nullptr || libraryPath[0] == L'\0') return false;
        if (serviceId == nullptr || serviceId[0] == L'\0') return false;
        m_module = ::LoadLibraryW(libraryPath);
        if (m_module == nullptr) return false;
        auto getService = reinterpret_cast<GetServiceInstanceFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_module, kGetServiceInstanceExport)));
        // From here on a failure keeps the module loaded until the next Unload, Load or
        // destruction.
        if (getService == nullptr) return false;
        void* service = nullptr;
        if (CallGetServiceInstance(getService, serviceId, &service) == 0) return false;
        // A cast from void* adjusts nothing, so Service must be the very type whose address the
        // library stored.
        m_service = static_cast<Service*>(service);
        return true;
    }

    virtual void Unload()
    {
        if (m_module == nullptr) return;
        ::FreeLibrary(m_module);
        m_module = nullptr;
        m_service = nullptr;
    }

    virtual Service* Get() { return m_service; }

protected:
    HMODULE m_module = nullptr;
    Service* m_service = nullptr;
};
