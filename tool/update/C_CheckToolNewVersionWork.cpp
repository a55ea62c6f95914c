#include "tool/update/C_CheckToolNewVersionWork.h"

void C_CheckToolNewVersionWork::Execute() {}
