// Fuzzes the SND reader and writer.
#include "fuzz/FuzzArchive.h"

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    fuzz::LimitFileSizes(Argc, Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return fuzz::LoadAndSave<TQuorSoundFile>(Data, Size);
}
