#include "tool/net/C_CheckNetWork.h"

void C_CheckNetWork::Execute() {}
