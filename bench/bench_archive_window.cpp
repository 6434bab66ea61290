// Opening a LOD archive of 10,000 entries in the archive window (load, list
// fill, first paint) and sorting its list by name and by size, next to the
// bare load of the same archive without a window in the same run. Prints the
// best of a few runs and the ratios.
#include "gamefiles/uArchives.h"
#include "gamefiles/uNames.h"
#include "windows/ufrmChildWindowFiles.h"
#include "windows/ufrmProgress.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <random>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Generates one archive in a temporary folder, then runs five rounds that time its load bare, with
// a progress dialog and through the archive window, followed by the window's fill, paint and two
// sorts. Each measure keeps its own minimum in TTimes, so a printed ratio may set times from
// different rounds against each other. The rounds share the file, the working folder and the MDI
// area, but each makes its own archives and window. Within a round the order matters: the fill,
// paint and sort steps work on the list that OpenFile has just loaded.
constexpr int32_t EntryCount = 10000;
constexpr int Runs = 5;

// Appends the lowest byte first, so 200 goes out as C8 00 00 00. The cast to unsigned makes the
// shift plain bit work for negative values too.
void Put32(std::vector<char>& Out, int32_t Value)
{
    for (int I = 0; I < 4; ++I)
        Out.push_back(char(uint32_t(Value) >> (8 * I)));
}

// Uncompressed entries of 16 to 2,000 bytes in random order of name and size.
void WriteArchive(const std::string& Path)
{
    // The fixed seed gives the same archive in every run, so results can be compared.
    std::mt19937 Random(7);
    std::vector<int32_t> Sizes(EntryCount);
    std::vector<int32_t> Numbers(EntryCount);
    for (int32_t I = 0; I < EntryCount; ++I) {
        Sizes[size_t(I)] = 16 + int32_t(Random() % 1985);
        Numbers[size_t(I)] = I;
    }
    std::shuffle(Numbers.begin(), Numbers.end(), Random);
    std::vector<char> Out = {'L', 'O', 'D', 0};
    Put32(Out, 200);
    Put32(Out, EntryCount);
    Out.resize(Out.size() + 80, 0);
    // The header takes 4 + 4 + 4 + 80 = 92 bytes and each record 32, so the data starts at 92 +
    // 320,000 = 320,092.
    int32_t Offset = 92 + 32 * EntryCount;
    for (int32_t I = 0; I < EntryCount; ++I) {
        char Name[16] = {};
        // Names such as ent00042.def have 12 characters and fit the 16-byte field, whose rest
        // stays zero. The alternating case makes the name sort meet both spellings.
        std::snprintf(Name, sizeof(Name), "%s%05d.def", I % 2 ? "Ent" : "ent", int(Numbers[size_t(I)]));
        Out.insert(Out.end(), Name, Name + 16);
        Put32(Out, Offset);
        Put32(Out, Sizes[size_t(I)]);
        Put32(Out, 0);
        Put32(Out, 0);
        Offset += Sizes[size_t(I)];
    }
    // The data follows in table order, which is what makes the running offsets in the records
    // right.
    for (int32_t I = 0; I < EntryCount; ++I)
        Out.resize(Out.size() + size_t(Sizes[size_t(I)]), char(I));
    std::ofstream(Path, std::ios::binary).write(Out.data(), std::streamsize(Out.size()));
}

double Ms(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// The huge start values let the first measured time replace them through std::min.
struct TTimes {
    double BareLoad = 1e300, ProgressLoad = 1e300, WindowOpen = 1e300, Fill = 1e300, Paint = 1e300,
           SortName = 1e300, SortSize = 1e300;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that. A value given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const fs::path Root = fs::temp_directory_path() / ("bench_archive_window_" + std::to_string(::getpid()));
    fs::create_directories(Root / "Temp");
    const std::string ArchivePath = (Root / "Big.lod").string();
    const std::string TempPath = (Root / "Temp").string() + "/";
    WriteArchive(ArchivePath);

    QMdiArea Area;
    Area.resize(800, 600);
    Area.show();
    QApplication::processEvents();

    TTimes T;
    for (int Run = 0; Run < Runs; ++Run) {
        {
            auto Archive = TQuorDataFile::Create();
            Archive->TempPath = TempPath;
            const auto Start = std::chrono::steady_clock::now();
            Archive->LoadFromFile(ArchivePath);
            T.BareLoad = std::min(T.BareLoad, Ms(Start));
        }
        {
            // The same load reporting to a progress dialog, as the window's does.
            auto Archive = TQuorDataFile::Create();
            Archive->TempPath = TempPath;
            const auto Start = std::chrono::steady_clock::now();
            // Made after the clock starts, so the cost of creating the dialog counts as part of
            // this load.
            TProgressScope Progress;
            Archive->OnProgress = Progress.Dialog()->ProgressEvent();
            Archive->LoadFromFile(ArchivePath);
            // The archive is declared before the dialog's scope and so outlives it; the handler is
            // taken off while the dialog still exists.
            Archive->OnProgress = nullptr;
            T.ProgressLoad = std::min(T.ProgressLoad, Ms(Start));
        }

        auto* Window = new TfrmMDIChildFiles(&Area, TQuorDataFile::Create);
        Window->FArchive->TempPath = TempPath;
        Window->setWindowTitle("big.lod");
        // Events left over from creating the window are handled here, outside the timing.
        QApplication::processEvents();
        auto Start = std::chrono::steady_clock::now();
        Window->OpenFile(ArchivePath);
        // repaint draws at once, where update would only queue the work and leave it out of the
        // measured time.
        Window->lbFiles->viewport()->repaint();
        T.WindowOpen = std::min(T.WindowOpen, Ms(Start));

        // The fill and the paint alone, as the load does them.
        Start = std::chrono::steady_clock::now();
        Window->FillList();
        T.Fill = std::min(T.Fill, Ms(Start));
        Start = std::chrono::steady_clock::now();
        Window->lbFiles->viewport()->repaint();
        T.Paint = std::min(T.Paint, Ms(Start));

        Start = std::chrono::steady_clock::now();
        Window->SortFiles(0);
        Window->lbFiles->viewport()->repaint();
        T.SortName = std::min(T.SortName, Ms(Start));
        Start = std::chrono::steady_clock::now();
        // Starts from the order the name sort left, not from the order of the file.
        Window->SortFiles(2);
        Window->lbFiles->viewport()->repaint();
        T.SortSize = std::min(T.SortSize, Ms(Start));

        // Deleting the parent widget takes the window with it, and the events are then handled
        // before the next round starts its clock.
        delete Window->parentWidget();
        QApplication::processEvents();
    }
    fs::remove_all(Root);

    // With a bare load of 200 ms and a window open of 230 ms, the overhead is 30 ms, printed as
    // 15.0% and 1.15x.
    const double Overhead = T.WindowOpen - T.BareLoad;
    std::printf("archive of %d entries, best of %d runs\n", int(EntryCount), Runs);
    std::printf("bare load                 %8.1f ms\n", T.BareLoad);
    std::printf("window open (load+fill+paint) %8.1f ms   overhead %6.1f ms = %5.1f%% of the bare load"
                " (%.2fx)\n",
                T.WindowOpen, Overhead, 100.0 * Overhead / T.BareLoad, T.WindowOpen / T.BareLoad);
    std::printf("load with progress dialog %8.1f ms = %5.1f%% above the bare load (%.2fx)\n", T.ProgressLoad,
                100.0 * (T.ProgressLoad - T.BareLoad) / T.BareLoad, T.ProgressLoad / T.BareLoad);
    std::printf("window open over the load with progress %6.1f ms = %5.1f%% of the bare load\n",
                T.WindowOpen - T.ProgressLoad, 100.0 * (T.WindowOpen - T.ProgressLoad) / T.BareLoad);
    std::printf("list fill alone           %8.1f ms = %5.1f%% of the bare load\n", T.Fill,
                100.0 * T.Fill / T.BareLoad);
    std::printf("first paint alone         %8.1f ms\n", T.Paint);
    // The sort time includes a paint but is divided by the fill alone.
    std::printf("sort by name (+ paint)    %8.1f ms = %5.2f x one fill\n", T.SortName, T.SortName / T.Fill);
    std::printf("sort by size (+ paint)    %8.1f ms = %5.2f x one fill\n", T.SortSize, T.SortSize / T.Fill);
    return 0;
}
