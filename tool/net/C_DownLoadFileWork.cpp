#include "tool/net/C_DownLoadFileWork.h"

void C_DownLoadFileWork::Execute() {}
