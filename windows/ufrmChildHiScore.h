// The high-score window: the "Company" and "Standart" tables of HISCORE.DAT
// in two grids on two pages. Make writes the player, map, days, score and
// heroes cells back into the file and reloads it, so that the grids show what
// was stored; a cell that holds no number keeps the stored value.
//
// The window keeps no modified state and ignores the child-window messages,
// so Close All leaves it open. Errors leave the handlers as exceptions.
#pragma once

#include "gamefiles/uDataFiles.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QMdiArea;
class QTabWidget;
class QTableWidget;
class QToolButton;

class TfrmMDIHiScore : public QWidget {
    Q_OBJECT
public:
    // Given an MDI area, the window places itself there and shows at once.
    explicit TfrmMDIHiScore(QMdiArea* Area = nullptr);
    ~TfrmMDIHiScore() override;

    // Reads the file and fills both grids. A file that cannot be opened
    // raises after FileName() was set, leaving the grids as they were.
    void OpenFile(const std::string& FileName);

    // The path given to OpenFile: the target of Make.
    const std::string& FileName() const { return FFileName; }
    const TBrixHiScoreFile& HiScoreFile() const { return *FHiScoreFile; }

    // The text of a cell, counted as the grids show it: column 1 to 6
    // (Player, Map, Days, HiScore, Heroes, Reserved), row 1 to 11 (record
    // row - 1). Row 0 and column 0 are the fixed headers.
    static QString Cell(const QTableWidget* Grid, int Col, int Row);

    static constexpr int ColCount = 7;
    static constexpr int RowCount = 12;

    QWidget* pnlTools;
    QToolButton* sbtnMake;
    QTabWidget* pcMain;
    QWidget* tsCompany;
    QTableWidget* sgCompany;
    QWidget* tsStandart;
    QTableWidget* sgStandart;

public slots:
    void sbtnMakeClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // A grid with the accessors of the table it shows.
    struct TTableView {
        QTableWidget* Grid;
        void (TBrixHiScoreFile::*Get)(int32_t, TBrixHiScoreRecord&) const;
        void (TBrixHiScoreFile::*Set)(int32_t, const std::string&, const std::string&, int32_t, int32_t,
                                      int32_t);
    };
    std::array<TTableView, 2> Tables() const;

    std::string FFileName;
    std::unique_ptr<TBrixHiScoreFile> FHiScoreFile;
};

// Writes the six column titles into row 0 of Grid.
void InitGridTitles(QTableWidget* Grid);

// S read as a signed 32-bit number: leading spaces, an optional sign, then
// decimal digits within the signed range or hexadecimal digits after "$",
// "x" or "0x" (any 32-bit value), running to the end. Default for anything
// else.
int32_t StrToIntDef(const std::string& S, int32_t Default);
