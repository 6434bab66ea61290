// The bitmap file reader on outside bytes (its checks of the headers against
// the file and its expansion of run-length encoded pixels run before Qt's
// reader), then what Assign Bitmap does with an accepted bitmap.
#include "gamefiles/uBitmapFiles.h"
#include "gamefiles/uErrors.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    try {
        const TBitmap Bitmap = ReadBitmapImage(Bytes, "fuzz.bmp");
        if (Bitmap.isNull())
            return 0;
        TQuorPCXImage Image;
        if (Bitmap.depth() <= 8)
            Image.AssignFromBitmap(Bitmap.convertToFormat(QImage::Format_Indexed8), pcx8Bit);
        else
            Image.AssignFromBitmap(Bitmap.convertToFormat(QImage::Format_RGB888), pcx24Bit);
        // What is shown again is the picture just taken.
        if (Image.Width() != Bitmap.width() || Image.Height() != Bitmap.height())
            __builtin_trap();
        TBitmap Shown;
        Image.AssignToBitmap(Shown);
    } catch (const Exception&) {
        // Refusals (no valid bitmap, too large for a picture) are answers too.
    }
    return 0;
}
