#pragma once
// Swapping a staged update into the tool's folder by renames only: each
// installed file goes aside into the old folder, then the staged one takes
// its place. Renames within one volume need no space and are whole or not
// done, so every moment of a swap can be rolled back from the files alone.
#include <windows.h>

#include <string>

#include "Renewer/SwapJournal.h"

struct SwapFailure {
    std::wstring file;  // below the tool's folder
    DWORD error = 0;
};

// The files and folders of `newFolder`; the folders `toolFolder` lacks are to
// be created. The tool's program and then its settings files come last.
// False when the staged tree cannot be read or holds a link.
bool PlanSwap(const std::wstring& newFolder, const std::wstring& toolFolder, SwapPlan& plan);

// True when `newFolder` holds exactly the plan's files: nothing was added or
// lost since the claim.
bool StagedAsPlanned(const std::wstring& newFolder, const SwapPlan& plan);

// Creates the plan's folders and moves every file; stops at the first file
// that cannot move (in use, read-only, its folder not writable).
bool SwapIn(const SwapPlan& plan, const std::wstring& newFolder, const std::wstring& oldFolder,
            const std::wstring& toolFolder, SwapFailure& failure);

// Puts every installed file back and every staged file into `newFolder`,
// whatever part of the swap was done; may be repeated after being cut short.
bool RollBack(const SwapPlan& plan, const std::wstring& newFolder, const std::wstring& oldFolder,
              const std::wstring& toolFolder);
