#pragma once
// What the installed tool shows and keeps, as the window tests read it: the
// pen model it is installed for, where it saves its window placement, the
// lines its log pane writes and how its selection list draws progress.
#include <windows.h>

#include <cstddef>
#include <string>

inline constexpr char kModelCharacters[] = "ABC";
inline constexpr wchar_t kModel[] = L"VT-ABC";
inline constexpr wchar_t kPlacementKey[] = L"Software\\Tarrova VYR3 Internet Downloader";

inline constexpr wchar_t kChangeSeen[] = L"监测到设备连接变动信息";
inline constexpr wchar_t kPenFound[] = L"设备连接正常";
inline constexpr wchar_t kPenGone[] = L"设备断开连接";
inline constexpr wchar_t kReplaceQuestion[] = L"下列文件已经在设备中存在，是否替换？";

// The selection list draws a book's progress as a bar of this colour inside
// a raised and sunken edge, one pixel inside its cell.
inline constexpr COLORREF kProgressFill = RGB(40, 60, 30);
inline constexpr int kBarInset = 3;

// The log line for a book the server did not deliver.
std::wstring BookFailedLine(const std::wstring& displayPath);

// How often `part` stands in `text`, counting non-overlapping places.
size_t Occurrences(const std::wstring& text, const std::wstring& part);
