// The picture reader on outside bytes, then everything the picture window
// does with what it read: the shown image, both conversions and the BMP writer.
#include "gamefiles/uErrors.h"
#include "gamefiles/uPCXImage.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TMemoryStream Input;
    Input.WriteBuffer(Data, int64_t(Size));
    Input.SetPosition(0);
    TQuorPCXImage Image;
    try {
        Image.LoadFromStream(Input);
        if (Image.IsEmpty())
            return 0;
        // An accepted picture keeps its pixels inside the buffer.
        if (Image.Data() + Image.DataSize() > Image.Buffer() + Image.BufferSize())
            __builtin_trap();
        const TPCXPixelFormat Kind = Image.PixelFormat();
        TBitmap Shown;
        Image.AssignToBitmap(Shown);
        if (Shown.width() != Image.Width() || Shown.height() != Image.Height())
            __builtin_trap();
        TMemoryStream Bitmap;
        Image.SaveAsBitmap(Bitmap);
        if (Kind == pcx8Bit ? !Image.ConvertTo24Bit() || !Image.ConvertTo8Bit()
                            : !Image.ConvertTo8Bit() || !Image.ConvertTo24Bit())
            __builtin_trap();
        Image.SaveAsBitmap(Bitmap);
        TMemoryStream Saved;
        Image.SaveToStream(Saved);
    } catch (const Exception&) {
        // Refusals (out of memory, too large for a bitmap) are answers too.
    }
    return 0;
}
