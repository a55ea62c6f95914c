#pragma once
// A download server's folder for one test, served by the run's nginx: the
// book list of one pen model, the books' header and data files, and the
// tool's version file.
#include <string>
#include <vector>

#include "tests/net/TestServers.h"

// Bytes of a book part: seeded, so a test can make them again, and without
// repeats, so a shifted or cut copy never compares equal.
std::string BookBytes(const std::string& seed, size_t size);

class Catalogue {
public:
    enum class Speed { Full, Throttled };

    // The version the server offers: the one the test install claims to be.
    static constexpr char kVersion[] = "1.0.0";

    explicit Catalogue(const std::wstring& model);

    // The server address the tool is configured with; the book list lies
    // beside it. ServerPath is its path, for an address on another port.
    std::wstring ServerUrl() const { return ServedUrl(ServerPath()); }
    std::wstring ServerPath() const { return m_served.UrlPath() + L"index.txt"; }
    std::wstring VersionUrl() const { return m_served.Url(L"version.ini"); }

    // Lists a book and serves `name`.bhd and `name`.bda; a throttled book
    // arrives at 2 MB/s, slowly enough to be cancelled or cut off. Returns
    // the book's server name; empty when the files could not be written.
    std::wstring AddPlainBook(const std::wstring& name, const std::wstring& displayPath, const std::string& header,
                      const std::string& data, Speed speed = Speed::Full);
    // Lists `name`.zip and serves the two archives as `name`.bhd.zip and `name`.bda.zip.
    bool AddZippedBook(const std::wstring& name, const std::wstring& displayPath, const std::wstring& headerArchive,
                       const std::wstring& dataArchive);
    // Lists a book whose files the server does not hold.
    void ListMissingBook(const std::wstring& name, const std::wstring& displayPath, size_t size);
    // Writes the book list of the model and the version file.
    bool Publish() const;

    // A served file, as a Windows path.
    std::wstring File(const std::wstring& name) const { return m_served.Path() + name; }

private:
    void List(const std::wstring& serverName, unsigned long long size, const std::wstring& displayPath);

    std::wstring m_model;
    ServedFolder m_served;
    std::vector<std::wstring> m_lines;
};
