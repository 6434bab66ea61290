/*
 * Gives tests a temporary folder that cleans up after itself, whole-file reads and writes, and
 * builders for binary fixtures. The file helpers throw on failure, while the builders append to
 * the vector they are given, so a fixture grows in call order.
 */
#include "tests/common/TestUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TTestDir::TTestDir()
{
    std::string Template = (std::filesystem::temp_directory_path() / "palewright-test-XXXXXX").string();
    // mkdtemp writes the unique name into Template itself, so FPath can be built only afterwards.
    if (::mkdtemp(Template.data()) == nullptr)
        throw std::runtime_error("cannot create a test folder");
    FPath = Template + "/";
}

TTestDir::~TTestDir()
{
    // Errors go into Ec instead of being thrown, because an exception leaving a destructor would
    // end the program.
    std::error_code Ec;
    // Lift read-only marks first so that nothing stays behind.
    for (auto It = std::filesystem::recursive_directory_iterator(FPath, Ec);
         !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec))
        std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ec);
    std::filesystem::remove_all(FPath, Ec);
}

TBytes ReadFileBytes(const std::string& FileName)
{
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + FileName);
    return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& FileName, const TBytes& Bytes)
{
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + FileName);
}

TBytes BytesOf(const std::string& S)
{
    return TBytes(S.begin(), S.end());
}

void PutInt32(TBytes& Bytes, int32_t Value)
{
    // Shifting the unsigned value gives the low byte first: -2 is appended as FE FF FF FF.
    const auto U = static_cast<uint32_t>(Value);
    for (int I = 0; I < 4; ++I)
        Bytes.push_back(static_cast<uint8_t>(U >> (8 * I)));
}

void PutText(TBytes& Bytes, const std::string& Text, size_t Width)
{
    // Exactly Width bytes are appended: with a Width of 4, "ab" gets two NULs, and "abcdef" is cut
    // to "abcd" with no NUL.
    for (size_t I = 0; I < Width; ++I)
        Bytes.push_back(I < Text.size() ? static_cast<uint8_t>(Text[I]) : 0);
}
