#include "tool/net/http/C_CheckNetWork.h"

#include <windows.h>

#include "shared/win/UniqueHandle.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"

namespace {

// The network awareness service is looked up at run time: the 32-bit
// toolchain ships no import library for it.
bool NetworkAlive() {
    UniqueModule sensapi(::LoadLibraryW(L"sensapi.dll"));
    if (!sensapi) return false;
    using IsNetworkAliveFunction = BOOL(WINAPI*)(LPDWORD);
    const auto isNetworkAlive = reinterpret_cast<IsNetworkAliveFunction>(
        reinterpret_cast<void*>(::GetProcAddress(sensapi.get(), "IsNetworkAlive")));
    DWORD flags = 0;
    return isNetworkAlive && isNetworkAlive(&flags);
}

}  // namespace

void C_CheckNetWork::Execute() {
    PostStatus(Context(), kStatusCheckNetStarted);
    Context().Certificate().networkAlive.store(NetworkAlive() ? 1 : 0);
    PostStatus(Context(), kStatusNetworkChecked);
}
