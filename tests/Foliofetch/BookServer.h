#pragma once
// One test's folder on the plain-HTTP book server (scripts/services/bookhttp.sh):
// the files it serves, how it answers, and the requests it saw.
#include <string>
#include <vector>

class BookServer {
public:
    BookServer();
    ~BookServer();
    BookServer(const BookServer&) = delete;
    BookServer& operator=(const BookServer&) = delete;

    // False when the run started no book server.
    static bool Running();

    // http://127.0.0.1:<port>/<this test's folder>/<file>
    std::wstring Url(const std::wstring& file) const;
    void Put(const std::wstring& file, const std::string& bytes) const;
    // Steers the answer for file: lines such as "status=500", "length=none", "length=99".
    void Reply(const std::wstring& file, const std::string& lines) const;
    // A request for `requested` (letter case counts) gets `file`: names that
    // differ only in case cannot lie side by side in a Windows folder.
    void Alias(const std::wstring& requested, const std::wstring& file) const;
    // The answer for file waits until Release.
    void Hold(const std::wstring& file) const;
    void Release(const std::wstring& file) const;
    // Paths asked for so far, relative to this test's folder.
    std::vector<std::string> Requests() const;

private:
    std::wstring m_name;
    std::wstring m_folder;
};

// A "book file.xml" with one element per name (a FileName attribute each).
std::string BookListXml(const std::vector<std::string>& fileNames);
