#pragma once
// The body every library's GetServiceInstance export shares: hand out the
// library's static object for exactly its own service id.
#include <cwchar>

template <class Interface>
int AnswerServiceInstance(const wchar_t* serviceId, void** service,
                          const wchar_t* ownId, Interface* object)
{
    if (serviceId == nullptr || serviceId[0] == L'\0' || service == nullptr) return 0;
    if (std::wcscmp(serviceId, ownId) != 0) return 0;
    *service = object;
    return 1;
}
