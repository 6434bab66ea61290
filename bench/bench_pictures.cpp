// Picture conversions and the BMP writer on a 4096 x 4096 picture, each next
// to the same work done by Qt in the same run. Prints the best of a few runs
// and the ratio Qt / ours (above 1: ours is faster).
#include "gamefiles/uPCXImage.h"

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int32_t Side = 4096;
constexpr int Runs = 3;

// Best time in milliseconds of Work, with Prepare run untimed before each.
double BestMs(const std::function<void()>& Prepare, const std::function<void()>& Work)
{
    double Best = 1e300;
    for (int I = 0; I < Runs; ++I) {
        Prepare();
        const auto Start = std::chrono::steady_clock::now();
        Work();
        Best = std::min(
            Best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    return Best;
}

void Report(const char* What, int Colors, double Ours, double Qt)
{
    std::printf("%-36s %7d colours  ours %8.1f ms   Qt %8.1f ms   ratio %5.2f\n", What, Colors, Ours, Qt,
                Qt / Ours);
}

// A 24-bit game picture file whose pixels draw on Colors distinct colours.
std::unique_ptr<TMemoryStream> MakePicture(int Colors)
{
    std::mt19937 Random(Colors);
    std::vector<uint32_t> Palette(static_cast<size_t>(Colors));
    for (int I = 0; I < Colors; ++I)
        Palette[size_t(I)] = (uint32_t(I) * 2654435761u) & 0xFFFFFF; // an odd factor keeps them distinct
    auto Stream = std::make_unique<TMemoryStream>();
    const TPCXHeader Header{Side * Side * 3, Side, Side};
    Stream->WriteBuffer(&Header, sizeof(Header));
    std::vector<uint8_t> Row(size_t(Side) * 3);
    for (int Y = 0; Y < Side; ++Y) {
        for (int X = 0; X < Side; ++X) {
            const uint32_t C = Palette[Random() % uint32_t(Colors)];
            Row[size_t(X) * 3] = uint8_t(C), Row[size_t(X) * 3 + 1] = uint8_t(C >> 8),
                            Row[size_t(X) * 3 + 2] = uint8_t(C >> 16);
        }
        Stream->WriteBuffer(Row.data(), int64_t(Row.size()));
    }
    return Stream;
}

void Load(TQuorPCXImage& Image, TMemoryStream& File)
{
    File.SetPosition(0);
    Image.LoadFromStream(File);
}

// The picture's pixels as a QImage of the same form (the rows need no padding).
QImage AsQImage(const TQuorPCXImage& Image)
{
    if (Image.PixelFormat() == pcx24Bit)
        return QImage(Image.Data(), Side, Side, Side * 3, QImage::Format_RGB888).copy();
    QImage Result(Image.Data(), Side, Side, Side, QImage::Format_Indexed8);
    QList<QRgb> Table;
    for (const TPCXColor& C : Image.Palette())
        Table.append(qRgb(C.Red, C.Green, C.Blue));
    Result.setColorTable(Table);
    return Result.copy();
}

double QtBmpMs(const QImage& Source)
{
    return BestMs([] {},
                  [&] {
                      QByteArray Bytes;
                      QBuffer Device(&Bytes);
                      Device.open(QIODevice::WriteOnly);
                      Source.save(&Device, "BMP");
                  });
}

double OursBmpMs(const TQuorPCXImage& Image)
{
    return BestMs([] {},
                  [&] {
                      TMemoryStream Stream;
                      Image.SaveAsBitmap(Stream);
                  });
}

} // namespace

int main()
{
    std::printf("Pictures of %d x %d, best of %d runs\n", Side, Side, Runs);
    for (const int Colors : {200, 100000}) {
        const auto File = MakePicture(Colors);
        TQuorPCXImage Image;
        Load(Image, *File);
        const QImage Q24 = AsQImage(Image);

        const double Ours8 = BestMs([&] { Load(Image, *File); }, [&] { Image.ConvertTo8Bit(); });
        QImage Converted;
        const double Qt8 = BestMs([] {}, [&] { Converted = Q24.convertToFormat(QImage::Format_Indexed8); });
        Report("ConvertTo8Bit / to Indexed8", Colors, Ours8, Qt8);

        const QImage Q8 = AsQImage(Image); // Image is 8-bit now
        TMemoryStream File8;
        Image.SaveToStream(File8);
        const double Ours24 = BestMs([&] { Load(Image, File8); }, [&] { Image.ConvertTo24Bit(); });
        const double Qt24 = BestMs([] {}, [&] { Converted = Q8.convertToFormat(QImage::Format_RGB888); });
        Report("ConvertTo24Bit / to RGB888", Colors, Ours24, Qt24);

        Load(Image, File8);
        Report("SaveAsBitmap 8-bit / Qt BMP writer", Colors, OursBmpMs(Image), QtBmpMs(Q8));
        Load(Image, *File);
        Report("SaveAsBitmap 24-bit / Qt BMP writer", Colors, OursBmpMs(Image), QtBmpMs(Q24));
    }
    return 0;
}
