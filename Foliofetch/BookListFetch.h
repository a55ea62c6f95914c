#pragma once
// Fetching the book list: its address from the ini file beside the host
// program, the list itself over HTTP into the temp folder.
#include <string>

// [Server] URL of programFolder\Foliofetch.ini; empty when missing.
std::wstring ReadServerUrl(const std::wstring& programFolder);

// Downloads url into programFolder\temp\book file.xml and stores that path
// in bookListPath. Only a 200 answer whose announced length is neither 0 nor
// beyond kLongestBookList and arrives completely counts; every wait has its
// bound. A list that fails leaves no file.
bool DownloadBookList(const std::wstring& url, const std::wstring& programFolder, std::wstring& bookListPath);

// programFolder\temp
std::wstring TempFolder(const std::wstring& programFolder);
