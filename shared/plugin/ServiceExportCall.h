#pragma once
// Calls a library's GetServiceInstance export whichever calling convention
// the library was built with. Our own exports are __stdcall (the callee
// removes its 8 bytes of arguments), but a library written from the contract
// alone may export a plain __cdecl function by the same name, which leaves
// them to the caller. x86_64 has one convention. On i686 the call goes
// through a small thunk that keeps the caller's stack pointer in %ebp (which
// both conventions preserve) and restores it afterwards, so the caller's
// stack is the same after either kind of export.
#include "PluginInterfaces.h"

#if defined(__i386__)
// Naked: the body is the whole function, a plain __cdecl function itself.
extern "C" __attribute__((naked, noinline)) inline int CallGetServiceInstance(
    GetServiceInstanceFn, const wchar_t*, void**)
{
    __asm__(
        "pushl %ebp\n\t"
        ".cfi_def_cfa_offset 8\n\t"
        ".cfi_offset %ebp, -8\n\t"
        "movl %esp, %ebp\n\t"
        ".cfi_def_cfa_register %ebp\n\t"
        "pushl 16(%ebp)\n\t"  // service
        "pushl 12(%ebp)\n\t"  // serviceId
        "call *8(%ebp)\n\t"   // the export; it may or may not remove the two
        "movl %ebp, %esp\n\t"
        "popl %ebp\n\t"
        ".cfi_def_cfa %esp, 4\n\t"
        "ret\n\t");
}
#else
inline int CallGetServiceInstance(GetServiceInstanceFn getService, const wchar_t* serviceId, void** service)
{
    return getService(serviceId, service);
}
#endif
