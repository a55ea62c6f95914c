// The export as a plain C function by the same name, as another vendor may
// build it: __cdecl, the caller removes the arguments.
#include "RecordingBundle.h"

extern "C" int __cdecl GetServiceInstance(const wchar_t* serviceId, void** service)
{
    return AnswerRecordingBundle(serviceId, service);
}
