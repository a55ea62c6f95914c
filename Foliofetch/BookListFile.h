#pragma once
// Reading "book file.xml": the FileName attribute of every element below
// the root, in document order.
#include <optional>
#include <string>
#include <vector>

// Nothing when the document cannot be created or the file is not
// well-formed XML.
std::optional<std::vector<std::wstring>> ReadBookNames(const std::wstring& bookListPath);
