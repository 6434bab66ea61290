// Windows bitmap (BMP) files read into bitmaps. Qt's reader decodes them, but
// it takes a file that ends before the pixel data its headers describe and
// leaves the missing pixels as whatever its memory held; so does its decoder
// of run-length encoded pixels with the pixels that a stream skips. Such a
// file is refused here first, and run-length encoded pixels are expanded here
// (skipped pixels becoming index 0) before Qt reads the rest.
#pragma once

#include "gamefiles/uPCXImage.h"

#include <QByteArray>

#include <string>

// The bitmap that Bytes, the contents of the file FileName, hold. A header of
// a 0-wide or 0-high image gives the null bitmap. Raises EFormatError naming
// the file and the problem for a file that is no bitmap or lacks pixel data.
TBitmap ReadBitmapImage(const QByteArray& Bytes, const std::string& FileName);
// The same for the file itself, opened so that others may read it meanwhile
// but not write it; raises EFOpenError or EReadError when it cannot be read.
TBitmap LoadBitmapFile(const std::string& FileName);
