// The reason lines' pieces that need no server: the names of the platform's
// errors and the forms of the lines.
#include <windows.h>
#include <winhttp.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tool/net/http/FailureReason.h"

namespace {

TEST(FailureReason, NamesEveryWinHttpErrorOnce) {
    EXPECT_EQ(L"ERROR_WINHTTP_TIMEOUT", WinHttpErrorName(ERROR_WINHTTP_TIMEOUT));
    EXPECT_EQ(L"ERROR_WINHTTP_SECURE_CHANNEL_ERROR", WinHttpErrorName(ERROR_WINHTTP_SECURE_CHANNEL_ERROR));
    EXPECT_EQ(L"ERROR_WINHTTP_CANNOT_CONNECT", WinHttpErrorName(ERROR_WINHTTP_CANNOT_CONNECT));
    // Walks the whole WinHTTP range. Numbers without a name give an empty text and are skipped; if
    // two errors shared a name, the set would end up smaller than the count.
    std::set<std::wstring> names;
    size_t known = 0;
    for (DWORD error = WINHTTP_ERROR_BASE; error <= WINHTTP_ERROR_LAST; ++error) {
        const std::wstring name = WinHttpErrorName(error);
        if (name.empty()) continue;
        ++known;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(0u, name.rfind(L"ERROR_WINHTTP_", 0)) << error;
        names.insert(name);
    }
    EXPECT_EQ(known, names.size());
    EXPECT_EQ(L"", WinHttpErrorName(ERROR_ACCESS_DENIED));
    // A number inside the range that has no name, whereas ERROR_ACCESS_DENIED lies outside it.
    EXPECT_EQ(L"", WinHttpErrorName(WINHTTP_ERROR_BASE + 3));
}

TEST(FailureReason, LinesSayWhyInTheWindowsLanguage) {
    EXPECT_EQ(L"原因：无法写入文件 C:/t/a.bda.tmp（Windows 错误 112）", LocalFileFailureReason(L"C:/t/a.bda.tmp", 112));
    // The retry count goes in right after the leading "原因：", and the original reason follows
    // behind a semicolon without repeating that lead.
    EXPECT_EQ(L"原因：自动重试 2 次后仍未完成；WinHTTP 错误 12002 ERROR_WINHTTP_TIMEOUT",
              AfterRetries(L"原因：WinHTTP 错误 12002 ERROR_WINHTTP_TIMEOUT", 2));
    EXPECT_EQ(L"原因：书名不能用作文件名", UnusableTitleReason());
}

}  // namespace
