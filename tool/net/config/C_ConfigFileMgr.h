#pragma once
// Settings read from one ini file: the (section, key) pairs added before
// Load are exactly the ones read.
#include <map>
#include <string>
#include <utility>

class C_ConfigFileMgr {
public:
    virtual ~C_ConfigFileMgr() = default;

    // Reads every added pair from the file; true only when all were found.
    // Without any pair the file is not touched and the result is false.
    virtual bool Load(const std::wstring& path);

    // Adds the pair with an empty value; a pair already present keeps its value.
    void AddKey(const std::wstring& section, const std::wstring& key);
    // The stored value; empty for a pair never added (which stays absent).
    std::wstring GetValue(const std::wstring& section, const std::wstring& key) const;
    // Replaces the value of a pair already added; false (and no change) otherwise.
    bool SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);

private:
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_values;
};

// The first ";"-delimited piece of a raw ini value, after trimming white
// space at both ends; leading ";" are skipped, inner blanks stay.
std::wstring FirstValuePiece(const std::wstring& raw);
