/*
 * Maps numeric status and event codes to fixed Chinese log lines, with separate wording for the
 * message window where an event has one; event and search texts put the caller's text in through
 * one shared helper.
 */
#include "StatusTexts.h"

namespace {
// Every "%s" of a template replaced by the same text.
std::wstring Fill(const wchar_t* pattern, const std::wstring& text)
{
    std::wstring out = pattern;
    // The search resumes behind the inserted text, so a name that itself contains "%s" is not
    // expanded again and the loop ends.
    for (size_t at = out.find(L"%s"); at != std::wstring::npos; at = out.find(L"%s", at + text.size()))
        out.replace(at, 2, text);
    return out;
}
}  // namespace

std::wstring StatusLogLine(long code)
{
    switch (code) {
    case 4: return L"监测到设备连接变动信息";
    case 5: return L"设备连接正常";
    case 6: return L"设备断开连接";
    case 8: return L"发现工具新版本可用，开始下载";
    case 9: return L"工具新版本下载完成，开始升级";
    default: return {};
    }
}

std::optional<EventLines> EventTexts(long code, const std::wstring& text)
{
    switch (code) {
    case 21: {
        std::wstring line = Fill(L"下载文件 '%s' 失败!", text);
        return EventLines{line, line};
    }
    // Logs the same line as 21 but leaves the message window out.
    case 22:
        return EventLines{Fill(L"下载文件 '%s' 失败!", text), L""};
    case 23: {
        std::wstring line = Fill(L"下载文件 %s 失败，请检查网络连接!", text);
        return EventLines{line, line};
    }
    case 24: {
        std::wstring line = Fill(L"从服务器下载文件 %s 失败，请检查网络连接!", text);
        return EventLines{line, line};
    }
    case 27:
        return EventLines{Fill(L"创建文件 '%s' 失败!", text), Fill(L"向设备中下载文件 %s 失败!", text)};
    case 28:
        return EventLines{Fill(L"创建文件夹 %s 失败!", text), Fill(L"向设备中下载文件 %s 失败!", text)};
    case 29:
        return EventLines{Fill(L"更新包 '%s' 未通过签名检查，未安装!", text), L""};
    // The text is the whole line here, so a "%s" in it stays as it is.
    case 30:
        return EventLines{text, L""};
    default:
        return std::nullopt;
    }
}

std::wstring SearchNotFoundLine(const std::wstring& searchText)
{
    return Fill(L"found 0 file(s) with search symbol '%s'.", searchText);
}
