// The program's version information: the list of translations (language and
// code page, 16 bits each, little-endian) and the string tables, looked up by
// keys such as "\StringFileInfo\041904E3\FileVersion".
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TVersionInfo {
    std::vector<uint8_t> Translation; // the value of "\VarFileInfo\Translation"
    std::map<std::string, std::string> Strings;

    // The value under Key, or nullptr when there is none.
    const std::string* Query(const std::string& Key) const;
};

// The information compiled into the program.
const TVersionInfo& ProgramVersionInfo();

// The maker's company line and rights line.
QString ProgramVersionCompany();
QString ProgramVersionCopyright();

// "version " and the FileVersion of the first translation, or "unknown
// version" when Info is missing, has no translation of 4 bytes or no
// non-empty FileVersion under it; one space follows in every case.
QString VersionCaption(const TVersionInfo* Info);

// "\StringFileInfo\" + language and code page as four upper-case hex digits each.
std::string StringFileInfoKey(uint16_t Language, uint16_t CodePage);
