#pragma once
// The kinds of tool work, by the numbers the work factory takes.

enum WorkKind : int {
    kLoadToolConfigWork = 0,
    kLoadConfigWork = 1,
    kCheckNetWork = 2,
    kDeviceArriveWork = 3,
    kDeviceRemoveCompleteWork = 4,
    kDownLoadVIAListFileWork = 5,
    kDownLoadFileWork = 6,
    kCopyFilesToDeviceWork = 7,
    kLoadFilesFromDeviceWork = 8,
    kCheckToolNewVersionWork = 9,
};
