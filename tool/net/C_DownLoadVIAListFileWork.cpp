/*
 * Running this work does nothing: Execute returns at once.
 */
#include "tool/net/C_DownLoadVIAListFileWork.h"

void C_DownLoadVIAListFileWork::Execute() {}
