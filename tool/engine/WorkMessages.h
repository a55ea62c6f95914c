#pragma once
// The two window messages by which works report to the main window, and the
// codes they carry. Plain numbers, always posted, never sent.
#include <windows.h>

// wParam 0, lParam a WorkStatus code.
constexpr UINT WM_WORK_STATUS = 2024;
// wParam 0, lParam 0: one more event waits in the context's event queue.
constexpr UINT WM_WORK_EVENT = 2025;

enum WorkStatus : int {
    kStatusLoadConfigStarted = 0,
    kStatusCheckNetStarted = 2,
    kStatusNetworkChecked = 3,
    kStatusDeviceChangeSeen = 4,
    kStatusDeviceInUse = 5,
    kStatusNoDevice = 6,
    kStatusUpdateCheckStarted = 7,
    kStatusUpdateAccepted = 8,
    kStatusUpdaterStarted = 9,
    kStatusBookListStarted = 10,
    kStatusBookListDone = 11,
    kStatusDownloadStarted = 12,
    kStatusDownloadProgress = 13,
    kStatusDownloadEnded = 14,
    kStatusDownloadCancelled = 15,
    kStatusDeviceFilesStarted = 18,
    kStatusDeviceFilesDone = 19,
    kStatusDeviceGone = 30,
};

enum WorkEvent : int {
    kEventBookListFetchFailed = 21,
    kEventUpdateFileFetchFailed = 22,
    kEventRequestFailed = 23,
    kEventBookIncomplete = 24,
    kEventCreateFileFailed = 27,
    kEventCreateFolderFailed = 28,
    kEventUpdatePackageRefused = 29,
    // A line of the update about itself, shown in the log as it is.
    kEventUpdateNotice = 30,
};
