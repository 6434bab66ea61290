// Helpers shared by the test programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Path() ends with "/".
class TTestDir {
public:
    TTestDir();
    ~TTestDir();
    TTestDir(const TTestDir&) = delete;
    TTestDir& operator=(const TTestDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& Name) const { return FPath + Name; }

private:
    std::string FPath;
};

TBytes ReadFileBytes(const std::string& FileName);
void WriteFileBytes(const std::string& FileName, const TBytes& Bytes);
TBytes BytesOf(const std::string& S);

// Little-endian writers for building fixtures in code.
void PutInt32(TBytes& Bytes, int32_t Value);
void PutText(TBytes& Bytes, const std::string& Text, size_t Width); // NUL-padded
