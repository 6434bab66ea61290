// The high-score reader on outside bytes: it keeps the first 2200 bytes as
// they are, and records copied through the setters keep their texts, their
// limited score and the reserved value of the record they land in.
#include "gamefiles/uDataFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Text(const char* Field, size_t Width)
{
    return std::string(Field, strnlen(Field, Width));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TMemoryStream Input;
    Input.WriteBuffer(Data, int64_t(Size));
    Input.SetPosition(0);
    TBrixHiScoreFile File;
    File.LoadFromStream(Input);

    TMemoryStream Saved;
    File.SaveToStream(Saved);
    std::vector<uint8_t> Expected(2200, 0);
    std::copy_n(Data, std::min<size_t>(Size, 2200), Expected.begin());
    if (Saved.GetSize() != 2200 || std::memcmp(Saved.Memory(), Expected.data(), 2200) != 0)
        __builtin_trap();

    for (int32_t I = 0; I < File.GetRecordCount(); ++I) {
        TBrixHiScoreRecord From, Before, After;
        File.GetCompanyRecord(I, From);
        File.GetStandartRecord(I, Before);
        File.SetStandartRecord(I, Text(From.Player, 41), Text(From.Map, 43), int32_t(From.Days),
                               int32_t(From.HiScore), int32_t(From.Heroes));
        File.GetStandartRecord(I, After);
        if (Text(After.Player, 41) != Text(From.Player, 41) || Text(After.Map, 43) != Text(From.Map, 43) ||
            After.HiScore != std::min<uint32_t>(From.HiScore, 32767) || After.Days != From.Days ||
            After.Heroes != From.Heroes || After.Reserved != Before.Reserved)
            __builtin_trap();
    }
    return 0;
}
