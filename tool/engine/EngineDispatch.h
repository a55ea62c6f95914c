#pragma once
// Where works go: the engine start, the requests of the window and of the
// works, and the two ways works report to the window.
#include "tool/engine/C_EventMessage.h"
#include "tool/engine/C_WorkBase.h"
#include "tool/engine/WorkMessages.h"

#include <windows.h>

#include <memory>
#include <string>

class C_ToolContext;
class I_PiPluginFacade;

// Window thread, once, while the main window initialises: fills the context,
// starts both worker threads, runs the configuration works and the network
// check at once, then queues the first device look and the update check.
void StartEngine(I_PiPluginFacade* facade, C_ToolContext& context, HWND window);

// Device-change notifications: the work goes ahead of waiting works.
void OnDeviceArrival(C_ToolContext& context);
void OnDeviceRemoval(C_ToolContext& context);

// What became of a request for a download.
enum class DownloadRequest {
    Started,         // the flag is set and the book file work is queued
    AlreadyRunning,  // a download asked for earlier has not ended yet
    PenBeingRead,    // a device work has yet to end: the pen's lists may change
    NoPen,
};
// Whether a download could be asked for now, without asking for it.
DownloadRequest DownloadRefusal(C_ToolContext& context);
// Queues the book file work when DownloadRefusal says Started; else nothing.
DownloadRequest RequestDownload(C_ToolContext& context);
// Each does nothing while no pen is present.
void RequestDeviceFiles(C_ToolContext& context);
void RequestBookList(C_ToolContext& context);

// Queues a work for the pool thread; false when nothing was queued.
bool PostToPool(std::shared_ptr<C_WorkBase> work);

// Posts WM_WORK_STATUS with the code to the context's window.
void PostStatus(C_ToolContext& context, int code);
std::shared_ptr<C_EventMessage> MakeEventMessage(int code);
// Queues the event, then posts exactly one WM_WORK_EVENT for it.
void PostEvent(C_ToolContext& context, std::shared_ptr<C_EventMessage> message);
// MakeEventMessage with the text (and the detail line that says why, if
// any), then PostEvent: how works raise an event.
void RaiseEvent(C_ToolContext& context, int code, const std::wstring& text, const std::wstring& detail = {});
// The oldest waiting event; empty when none waits.
std::shared_ptr<C_EventMessage> PopEvent(C_ToolContext& context);
