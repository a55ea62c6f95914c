#include "tool/device/C_DeviceArriveWork.h"

void C_DeviceArriveWork::Execute() {}
