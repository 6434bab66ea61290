/*
 * Builds the program's version table from compiled-in constants and turns it into the caption that
 * a window can show. ProgramVersionInfo fills the translation bytes and the string map under keys
 * made by StringFileInfoKey; VersionCaption rebuilds the same key from those bytes and asks Query
 * for the value, so both sides must agree on byte order and key format.
 */
#include "windows/uVersionInfo.h"

#include "gamefiles/uNames.h"

#include "uVersionDefs.h"

const std::string* TVersionInfo::Query(const std::string& Key) const
{
    // The pointer leads into the map itself, so it holds only while the entry and its TVersionInfo
    // live.
    const auto It = Strings.find(Key);
    return It == Strings.end() ? nullptr : &It->second;
}

std::string StringFileInfoKey(uint16_t Language, uint16_t CodePage)
{
    return Format("\\StringFileInfo\\%04X%04X", Language, CodePage);
}

const TVersionInfo& ProgramVersionInfo()
{
    // Built once, on the first call; the reference stays good until the program ends.
    static const TVersionInfo Info = [] {
        TVersionInfo Made;
        const uint16_t Language = PALEWRIGHT_TRANSLATION_LANGUAGE;
        const uint16_t CodePage = PALEWRIGHT_TRANSLATION_CODEPAGE;
        // Low byte first, the order in which VersionCaption puts the two words together again.
        Made.Translation = {uint8_t(Language), uint8_t(Language >> 8), uint8_t(CodePage),
                            uint8_t(CodePage >> 8)};
        const std::string Table = StringFileInfoKey(Language, CodePage) + "\\";
        Made.Strings = {
            {Table + "CompanyName", PALEWRIGHT_COMPANY_NAME},
            {Table + "FileDescription", ""},
            {Table + "FileVersion", PALEWRIGHT_FILE_VERSION},
            {Table + "InternalName", ""},
            {Table + "LegalCopyright", PALEWRIGHT_COPYRIGHT},
            {Table + "LegalTrademarks", PALEWRIGHT_COMPANY_NAME},
            {Table + "OriginalFilename", ""},
            {Table + "ProductName", ""},
            {Table + "ProductVersion", PALEWRIGHT_PRODUCT_VERSION},
            {Table + "Comments", ""},
        };
        return Made;
    }();
    return Info;
}

QString ProgramVersionCompany()
{
    return PALEWRIGHT_COMPANY_NAME;
}

QString ProgramVersionCopyright()
{
    return PALEWRIGHT_COPYRIGHT;
}

QString VersionCaption(const TVersionInfo* Info)
{
    QString Caption = "unknown version";
    // The size test comes before the bytes are read; bytes 0x19, 0x04 then give 0x0419.
    if (Info != nullptr && Info->Translation.size() >= 4) {
        const auto& T = Info->Translation;
        const auto Language = static_cast<uint16_t>(T[0] | T[1] << 8);
        const auto CodePage = static_cast<uint16_t>(T[2] | T[3] << 8);
        const std::string* Version = Info->Query(StringFileInfoKey(Language, CodePage) + "\\FileVersion");
        if (Version != nullptr && !Version->empty())
            // The value ends at its first NUL, as a resource string does.
            Caption = "version " + QString::fromLocal8Bit(Version->c_str());
    }
    return Caption + ' ';
}
