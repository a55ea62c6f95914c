#pragma once
#include <string>

// The framework's error report: a task-modal box without owner, caption
// "Error", error icon and OK. The build goes on after it.
void ShowErrorBox(const std::wstring& text);
