// URL splitting on mutated addresses: a split URL's parts are pieces of the
// URL as written, within their buffers, in the places they belong; a URL
// that cannot be split leaves every part empty.
#include <windows.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "FuzzLoop.h"
#include "tool/net/http/C_URL.h"

namespace {

const std::vector<std::string> kUrlSeeds = {
    "https://localhost:8443/list/index.txt",
    "https://user:pass@server.example/books/a1.bhd.zip?x=1&y=2#top",
    "http://[::1]:80/",
    "https://server",
    "https://\xE8\xAF\xBE\xE6\x9C\xAC.example/\xE8\xAF\xAD\xE6\x96\x87/Lesson1.bda",
    "https://localhost/list/..\\..\\evil",
    "ftp://host:65535/a%20b;c",
    "https://host:99999/x",
};

std::wstring FromUtf8(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

bool Within(const wchar_t* part, size_t capacity, const std::wstring& url) {
    const size_t length = std::wcslen(part);
    return length <= capacity && (length == 0 || url.find(part) != std::wstring::npos);
}

std::string CheckUrl(const std::wstring& url) {
    C_URL parsed;
    if (!parsed.Parse(url.c_str())) {
        for (const wchar_t* part : {parsed.Scheme(), parsed.Host(), parsed.Path(), parsed.ExtraInfo(), parsed.Url()})
            if (part[0] != L'\0') return "a part of a URL that was not split";
        return parsed.Port() == 0 ? std::string() : "a port of a URL that was not split";
    }
    if (url.size() >= 4096) return "a URL of 4096 units or more was split";
    if (parsed.Url() != url) return "the copy differs from the URL";
    if (!Within(parsed.Scheme(), 260, url) || !Within(parsed.Host(), 260, url) || !Within(parsed.User(), 260, url) ||
        !Within(parsed.Password(), 260, url) || !Within(parsed.Path(), 4096, url) ||
        !Within(parsed.ExtraInfo(), 4096, url))
        return "a part is too long or no piece of the URL";
    if (parsed.Port() < 0 || parsed.Port() > 65535) return "a port out of range";
    const wchar_t* extra = parsed.ExtraInfo();
    if (extra[0] != L'\0' && extra[0] != L'?' && extra[0] != L'#') return "extra info starts with neither ? nor #";
    if (std::wcschr(parsed.Path(), L'?') != nullptr) return "the path carries the query";
    const size_t parts = std::wcslen(parsed.Scheme()) + std::wcslen(parsed.Host()) + std::wcslen(parsed.Path()) +
                         std::wcslen(extra);
    return parts <= url.size() ? std::string() : "the parts are longer than the URL";
}

TEST(UrlFuzz, PartsArePiecesOfTheUrl) {
    FuzzParser("URL splitting", kUrlSeeds, 5000, FuzzIterations(100000), [](const std::string& input) {
        std::wstring url = FromUtf8(input);
        url.resize(std::wcslen(url.c_str()));  // the parser reads up to the first zero
        return CheckUrl(url);
    });
}

}  // namespace
