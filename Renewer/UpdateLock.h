#pragma once
// Only one updater acts on one tool folder: a named mutex per folder, held
// from the claim of the staged update to the end of the program.
#include <string>

#include "shared/win/UniqueHandle.h"

class UpdateLock {
public:
    explicit UpdateLock(const std::wstring& toolFolder);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // False when another updater holds the folder.
    bool Held() const { return m_held; }

private:
    UniqueKernelHandle m_mutex;
    bool m_held = false;
};

// The mutex's name for `toolFolder`: its full path without regard to case.
std::wstring UpdateLockName(const std::wstring& toolFolder);
