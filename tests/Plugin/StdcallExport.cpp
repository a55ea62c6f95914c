// The export as our own libraries declare it: __stdcall, the callee removes
// its arguments.
#include <windows.h>

#include "RecordingBundle.h"

extern "C" int WINAPI GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerRecordingBundle(serviceId, service);
}
