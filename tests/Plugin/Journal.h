#pragma once
// One journal per test process, shared by the test program and the test
// bundles it loads, so calls into several libraries land in one order.
extern "C" {
void JournalAppend(const wchar_t* line);
// Every line so far, each ending with '\n'; valid until the next call.
const wchar_t* JournalText();
void JournalClear();
}
