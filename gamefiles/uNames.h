// Names and paths. Entry and file names are byte strings; they are compared
// and case-mapped as text (UTF-8 when the bytes are valid UTF-8, Latin-1
// otherwise, so every byte string has one reading) by the user's locale.
#pragma once

#include <QString>

#include <cstdarg>
#include <string>

// A name's bytes as text: UTF-8 when they are valid UTF-8, Latin-1 otherwise.
QString NameToText(const std::string& Name);
// Typed text as a name's bytes (UTF-8).
inline std::string TextToName(const QString& Text) { return Text.toStdString(); }

// Locale-aware comparison ignoring letter case: < 0, 0 or > 0. Answers 0 only
// for names that are equal when case-folded.
int AnsiCompareText(const std::string& S1, const std::string& S2);
inline bool AnsiSameText(const std::string& S1, const std::string& S2)
{
    return AnsiCompareText(S1, S2) == 0;
}
std::string AnsiUpperCase(const std::string& S);
std::string AnsiLowerCase(const std::string& S);
inline std::string AnsiLowerCaseFileName(const std::string& S) { return AnsiLowerCase(S); }

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

constexpr char PathDelim = '/';

std::string IncludeTrailingPathDelimiter(const std::string& Path);
std::string ExcludeTrailingPathDelimiter(const std::string& Path);
// The part after the last delimiter.
std::string ExtractFileName(const std::string& FileName);
// The folder part, ending with the delimiter ("" when there is none).
std::string ExtractFilePath(const std::string& FileName);
// The extension with its point, from the last "." of the file name part.
std::string ExtractFileExt(const std::string& FileName);
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);

bool FileExists(const std::string& FileName);      // a file, not a folder
bool DirectoryExists(const std::string& Path);
bool ForceDirectories(const std::string& Path);    // with missing parents
