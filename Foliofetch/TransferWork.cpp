#include "TransferWork.h"

#include "TransferBounds.h"

namespace {
constexpr DWORD kCheckIntervalMs = 100;

struct Payload {
    HMODULE module;
    std::function<void()> work;
};

// The library stays loaded until work has returned, even when the host
// frees it sooner.
DWORD WINAPI TransferThread(void* parameter)
{
    HMODULE module = nullptr;
    {
        std::unique_ptr<Payload> payload(static_cast<Payload*>(parameter));
        module = payload->module;
        payload->work();
    }
    ::FreeLibraryAndExitThread(module, 0);
}

bool StartDetached(std::function<void()> work)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&TransferThread),
                              &module))
        return false;
    auto* payload = new Payload{module, std::move(work)};
    UniqueKernelHandle thread(::CreateThread(nullptr, 0, TransferThread, payload, 0, nullptr));
    if (thread) return true;
    delete payload;
    ::FreeLibrary(module);
    return false;
}
}  // namespace

TransferWatch::TransferWatch() : m_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TransferEnd RunTransfer(const std::shared_ptr<TransferWatch>& watch, std::function<void()> work, HANDLE stop)
{
    if (!watch->Done() || !StartDetached(std::move(work))) return TransferEnd::GaveUp;
    HANDLE events[2] = {watch->Done(), stop};
    const DWORD count = stop != nullptr ? 2 : 1;
    unsigned beats = watch->Beats();
    DWORD quietSince = ::GetTickCount();
    for (;;) {
        const DWORD woken = ::WaitForMultipleObjects(count, events, FALSE, kCheckIntervalMs);
        if (woken == WAIT_OBJECT_0) return TransferEnd::Finished;
        if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_FAILED) {
            watch->Abandon();
            return woken == WAIT_FAILED ? TransferEnd::GaveUp : TransferEnd::Stopped;
        }
        if (watch->Beats() != beats) {
            beats = watch->Beats();
            quietSince = ::GetTickCount();
        } else if (::GetTickCount() - quietSince >= kGiveUpMs) {
            watch->Abandon();
            return TransferEnd::GaveUp;
        }
    }
}
