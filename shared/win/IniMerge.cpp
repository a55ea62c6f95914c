#include "shared/win/IniMerge.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "shared/win/UniqueHandle.h"

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kVersionSection[] = "general";
constexpr char kVersionKey[] = "version";

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WithoutBom(const std::string& text)
{
    return text.compare(0, 3, kBom) == 0 ? text.substr(3) : text;
}

// One line of an ini file, as the profile functions see it.
struct IniLine {
    std::string text;     // without its line end
    std::string section;  // lower case; the section it opens, or the one it lies in
    std::string key;      // lower case; empty for all but "key=value" lines
    bool opensSection = false;
};

std::vector<IniLine> ParseLines(const std::string& text)
{
    std::vector<IniLine> lines;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        IniLine line;
        line.text = text.substr(start, end - start);
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        const std::string trimmed = Trim(line.text);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            section = Lower(Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            line.opensSection = true;
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            const size_t equals = trimmed.find('=');
            if (equals != std::string::npos) line.key = Lower(Trim(trimmed.substr(0, equals)));
        }
        line.section = section;
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

using KeyName = std::pair<std::string, std::string>;

bool IsVersion(const KeyName& name) { return name.first == kVersionSection && name.second == kVersionKey; }

std::string ValueText(const std::string& line) { return line.substr(line.find('=') + 1); }

}  // namespace

std::string MergeIniText(const std::string& packageText, const std::string& installedText)
{
    const std::string newline = packageText.find("\r\n") != std::string::npos || packageText.empty() ? "\r\n" : "\n";
    const std::vector<IniLine> package = ParseLines(WithoutBom(packageText));
    const std::vector<IniLine> installed = ParseLines(WithoutBom(installedText));

    // The profile functions take the first of two equal keys.
    std::map<KeyName, const IniLine*> installedKeys;
    for (const IniLine& line : installed)
        if (!line.key.empty()) installedKeys.emplace(KeyName(line.section, line.key), &line);
    std::map<KeyName, bool> packageKeys;
    std::vector<std::string> packageSections;
    for (const IniLine& line : package) {
        if (!line.key.empty()) packageKeys.emplace(KeyName(line.section, line.key), true);
        if (line.opensSection && std::find(packageSections.begin(), packageSections.end(), line.section) ==
                                     packageSections.end())
            packageSections.push_back(line.section);
    }
    // Installed keys the package lacks, by section, in their installed order.
    std::map<std::string, std::vector<std::string>> onlyInstalled;
    std::vector<std::string> sectionsOnlyInstalled;
    for (const IniLine& line : installed) {
        if (line.key.empty()) continue;
        const KeyName name(line.section, line.key);
        if (packageKeys.count(name) || installedKeys[name] != &line) continue;
        if (std::find(packageSections.begin(), packageSections.end(), line.section) == packageSections.end() &&
            std::find(sectionsOnlyInstalled.begin(), sectionsOnlyInstalled.end(), line.section) ==
                sectionsOnlyInstalled.end())
            sectionsOnlyInstalled.push_back(line.section);
        onlyInstalled[line.section].push_back(line.text);
    }

    std::vector<std::string> out;
    // Where each section's last key line went, so that kept keys join it.
    std::map<std::string, size_t> sectionEnd;
    for (const IniLine& line : package) {
        std::string text = line.text;
        if (!line.key.empty()) {
            const KeyName name(line.section, line.key);
            const auto kept = installedKeys.find(name);
            if (kept != installedKeys.end() && !IsVersion(name))
                text = line.text.substr(0, line.text.find('=') + 1) + ValueText(kept->second->text);
        }
        out.push_back(text);
        if (line.opensSection || !line.key.empty()) sectionEnd[line.section] = out.size();
    }
    // Inserting from the last position backwards keeps the earlier ones valid.
    std::vector<std::pair<size_t, std::string>> inserts;
    for (const std::string& section : packageSections)
        if (onlyInstalled.count(section) && sectionEnd.count(section))
            inserts.emplace_back(sectionEnd[section], section);
    std::sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, section] : inserts)
        out.insert(out.begin() + static_cast<long>(at), onlyInstalled[section].begin(), onlyInstalled[section].end());
    for (const std::string& section : sectionsOnlyInstalled) {
        // The section's own spelling, from the installed file.
        for (const IniLine& line : installed)
            if (line.opensSection && line.section == section) {
                out.push_back(Trim(line.text));
                break;
            }
        out.insert(out.end(), onlyInstalled[section].begin(), onlyInstalled[section].end());
    }

    std::string merged = packageText.compare(0, 3, kBom) == 0 ? kBom : "";
    for (const std::string& text : out) merged += text + newline;
    return merged;
}

namespace {

std::optional<std::string> ReadWhole(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    DWORD count = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &count, nullptr) && count > 0) bytes.append(buffer, count);
    return bytes;
}

bool WriteThrough(const std::wstring& path, const std::string& bytes)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size() && ::FlushFileBuffers(file.get());
}

}  // namespace

bool MergeIniFile(const std::wstring& packageIni, const std::wstring& installedIni, const std::wstring& outputIni)
{
    const std::optional<std::string> package = ReadWhole(packageIni);
    if (!package) return false;
    std::string merged = *package;
    if (::GetFileAttributesW(installedIni.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const std::optional<std::string> installed = ReadWhole(installedIni);
        if (!installed) return false;
        merged = MergeIniText(*package, *installed);
    }
    const std::wstring written = outputIni + L".merged";
    if (!WriteThrough(written, merged)) {
        ::DeleteFileW(written.c_str());
        return false;
    }
    if (::MoveFileExW(written.c_str(), outputIni.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(written.c_str());
    return false;
}
