/*
 * Reads and case-maps names as Unicode text, formats strings and takes paths apart. The name
 * functions share one route: Decode turns bytes into text and notes which encoding fitted, and the
 * case mappers pass that note to Encode so the result keeps the input's encoding. The path
 * functions work on the bytes alone, and only the last three touch the disk, reporting failure as
 * false through an error_code.
 */
#include "gamefiles/uNames.h"

#include <QString>
#include <QStringDecoder>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

struct TDecoded {
    QString Text;
    bool Utf8;
};

TDecoded Decode(const std::string& S)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString runs the decoder, so it has to come before hasError is asked.
    QString Text = Utf8.decode(QByteArrayView(S.data(), qsizetype(S.size())));
    if (!Utf8.hasError())
        return {Text, true};
    return {QString::fromLatin1(S.data(), qsizetype(S.size())), false};
}

std::string Encode(const QString& Text, bool Utf8)
{
    const QByteArray Bytes = Utf8 ? Text.toUtf8() : Text.toLatin1();
    return std::string(Bytes.constData(), size_t(Bytes.size()));
}

} // namespace

QString NameToText(const std::string& Name)
{
    return Decode(Name).Text;
}

int AnsiCompareText(const std::string& S1, const std::string& S2)
{
    const QString A = Decode(S1).Text.toCaseFolded();
    const QString B = Decode(S2).Text.toCaseFolded();
    if (A == B)
        return 0;
    const int Result = QString::localeAwareCompare(A, B);
    // Collation may rank distinct texts alike; they still are not the same name.
    return Result != 0 ? Result : QString::compare(A, B);
}

std::string AnsiUpperCase(const std::string& S)
{
    const TDecoded D = Decode(S);
    // Whole-string mapping may change the length: "ß" becomes "SS".
    if (D.Utf8)
        return Encode(D.Text.toUpper(), true);
    // Latin-1 letters whose capital lies outside Latin-1 (ÿ, µ) stay as they are.
    QString Upper = D.Text;
    for (QChar& C : Upper)
        if (const QChar U = C.toUpper(); U.unicode() < 256)
            C = U;
    return Encode(Upper, false);
}

std::string AnsiLowerCase(const std::string& S)
{
    const TDecoded D = Decode(S);
    // Needs no range check, as the small form of a Latin-1 capital is itself in Latin-1.
    return Encode(D.Text.toLower(), D.Utf8);
}

std::string Format(const char* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    va_list Copy;
    // The measuring pass uses up its argument list, so it gets a copy and Args stays fresh for the
    // writing pass.
    va_copy(Copy, Args);
    const int N = std::vsnprintf(nullptr, 0, Fmt, Copy);
    va_end(Copy);
    // A failed or empty format gives an empty string. Otherwise the second pass puts its closing
    // NUL on the string's own terminator, hence N + 1.
    std::string Result(N > 0 ? size_t(N) : 0, '\0');
    if (N > 0)
        std::vsnprintf(Result.data(), size_t(N) + 1, Fmt, Args);
    va_end(Args);
    return Result;
}

std::string IncludeTrailingPathDelimiter(const std::string& Path)
{
    if (!Path.empty() && Path.back() == PathDelim)
        return Path;
    return Path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path)
{
    std::string Result = Path;
    // Stops at one character so that the root "/" survives; "a//" becomes "a".
    while (Result.size() > 1 && Result.back() == PathDelim)
        Result.pop_back();
    return Result;
}

std::string ExtractFileName(const std::string& FileName)
{
    const auto Slash = FileName.rfind(PathDelim);
    return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

std::string ExtractFilePath(const std::string& FileName)
{
    const auto Slash = FileName.rfind(PathDelim);
    return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

std::string ExtractFileExt(const std::string& FileName)
{
    const auto Dot = FileName.rfind('.');
    const auto Slash = FileName.rfind(PathDelim);
    // A point before the last delimiter belongs to a folder: "a.b/c" has no extension.
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return std::string();
    return FileName.substr(Dot);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension)
{
    // Extension must bring its own point: "d/x.lod" with ".bak" loses 4 of 7 characters and gives
    // "d/x.bak".
    const std::string Ext = ExtractFileExt(FileName);
    return FileName.substr(0, FileName.size() - Ext.size()) + Extension;
}

bool FileExists(const std::string& FileName)
{
    std::error_code Ec;
    return std::filesystem::is_regular_file(FileName, Ec);
}

bool DirectoryExists(const std::string& Path)
{
    std::error_code Ec;
    return std::filesystem::is_directory(Path, Ec);
}

bool ForceDirectories(const std::string& Path)
{
    std::error_code Ec;
    std::filesystem::create_directories(ExcludeTrailingPathDelimiter(Path), Ec);
    // create_directories also answers false when the folder already exists, so the outcome is read
    // from the disk.
    return DirectoryExists(Path);
}
