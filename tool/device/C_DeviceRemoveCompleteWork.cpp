#include "tool/device/C_DeviceRemoveCompleteWork.h"

void C_DeviceRemoveCompleteWork::Execute() {}
