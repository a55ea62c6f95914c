#include "tool/device/C_LoadFilesFromDeviceWork.h"

void C_LoadFilesFromDeviceWork::Execute() {}
