#pragma once
// The reason lines of a book whose files arrived but gave no book, in the
// window's language.
#include <cstdint>
#include <string>

// Neither archive's top folder (nor the one sub-folder holding everything)
// had a header and a data file of the same name; says what they held.
std::wstring NoBookPairReason(const std::wstring& headerArchive, size_t headerArchiveFiles, size_t headerFiles,
                              const std::wstring& dataArchive, size_t dataArchiveFiles, size_t dataFiles);
// A header file (or the server's header answer) larger than any book header.
std::wstring HeaderTooLargeReason(const std::wstring& name, uint64_t largest);
// A header file that is empty or cannot be read.
std::wstring UnreadableHeaderReason(const std::wstring& name);
// A book the run did not write because the user cancelled, or because the
// pen went away, before it was on the pen.
std::wstring CancelledBookReason();
std::wstring PenGoneBookReason();
// The configured server address ([Server] URL) cannot be parsed.
std::wstring UnusableServerAddressReason(const std::wstring& url);
