/*
 * Stores 1 or 0 for a live network before posting the checked status, so its receiver finds the
 * new value.
 */
#include "tool/net/C_CheckNetWork.h"

#include <windows.h>
#include <sensapi.h>

#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

void C_CheckNetWork::Execute() {
    PostStatus(Context(), kStatusCheckNetStarted);
    DWORD flags = 0;
    Context().Certificate().networkAlive.store(::IsNetworkAlive(&flags) ? 1 : 0);
    PostStatus(Context(), kStatusNetworkChecked);
}
