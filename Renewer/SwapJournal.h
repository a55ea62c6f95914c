#pragma once
// The journal of one update in the work folder: what was claimed and, while
// files move, which ones. Written whole and moved into place, so that an
// updater killed at any moment leaves the last complete journal behind and
// the next updater can put the old version back.
#include <string>
#include <vector>

struct SwapPlan {
    enum class Phase { Claimed, Swapping };
    Phase phase = Phase::Claimed;
    // Below the tool's folder, "\" between parts; folders before their files.
    std::vector<std::wstring> files;
    // Sub-folders of the package that the tool's folder lacked: removed again on roll-back.
    std::vector<std::wstring> createdFolders;
};

bool WriteJournal(const std::wstring& journalPath, const SwapPlan& plan);
// False when there is no journal or it is not one.
bool ReadJournal(const std::wstring& journalPath, SwapPlan& plan);
