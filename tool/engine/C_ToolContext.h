#pragma once
// The one context that the main window owns and every work points to. Its
// destructor stops the engine and never lets a work outlive it.
#include "tool/device/C_DeviceMgr.h"
#include "tool/device/C_FileDataMgr.h"
#include "tool/engine/C_MainRunable.h"
#include "tool/engine/C_MessageQueue.h"
#include "tool/engine/C_StopSignal.h"
#include "tool/engine/C_Thread.h"
#include "tool/net/config/C_CertificateRecord.h"
#include "tool/net/config/C_ConfigFileMgr.h"

#include <windows.h>

#include <atomic>
#include <memory>

class I_PiPluginFacade;

// The book lists and the two configurations.
struct C_DataStore {
    C_FileDataMgr serverList;
    C_FileDataMgr selectionList;
    C_FileDataMgr deviceList;
    C_ConfigFileMgr toolConfig;
    C_ConfigFileMgr downloaderConfig;
};

class C_ToolContext {
public:
    C_ToolContext();
    ~C_ToolContext();
    C_ToolContext(const C_ToolContext&) = delete;
    C_ToolContext& operator=(const C_ToolContext&) = delete;

    C_Thread& MainThread() { return m_mainThread; }
    const std::shared_ptr<C_MainRunable>& MainRunable() const { return m_mainRunable; }
    void SetMainRunable(std::shared_ptr<C_MainRunable> runable) { m_mainRunable = std::move(runable); }
    C_DeviceMgr& Device() { return m_device; }
    C_CertificateRecord& Certificate() { return m_certificate; }
    C_DataStore& Store() { return m_store; }
    HWND Window() const { return m_window; }
    void SetWindow(HWND window) { m_window = window; }
    C_MessageQueue& Events() { return m_events; }
    I_PiPluginFacade* Facade() const { return m_facade; }
    void SetFacade(I_PiPluginFacade* facade) { m_facade = facade; }
    // Raised when the engine stops: blocking steps of works watch it.
    C_StopSignal& StopSignal() { return m_stopSignal; }
    // Device works queued for a notice (or the first look for a pen) and not
    // ended yet: the pen is being read while it is above 0.
    std::atomic<int>& DeviceWorksWaiting() { return m_deviceWorksWaiting; }

private:
    // Declared first so that it is destroyed last.
    C_StopSignal m_stopSignal;
    // Before the thread and its queue, whose dropped works count themselves out.
    std::atomic<int> m_deviceWorksWaiting{0};
    C_Thread m_mainThread;
    std::shared_ptr<C_MainRunable> m_mainRunable;
    C_DeviceMgr m_device;
    C_CertificateRecord m_certificate;
    C_DataStore m_store;
    HWND m_window = nullptr;
    C_MessageQueue m_events;
    I_PiPluginFacade* m_facade = nullptr;
};
