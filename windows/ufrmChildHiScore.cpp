#include "windows/ufrmChildHiScore.h"

#include "windows/uForms.h"
#include "windows/uMdiLayout.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int ToolsHeight = 26;
constexpr int GridRowHeight = 21;
constexpr int FixedColWidth = 25;
// Indexed by cell column, with the row heading at 0: NewGrid gives entry 1, 166 pixels, to the
// widget's column 0.
constexpr int ColWidths[TfrmMDIHiScore::ColCount] = {FixedColWidth, 166, 185, 60, 66, 65, 64};
constexpr int TextLimit = 255;
// Starts at 1 because column 0 is the row heading; the order must match the titles in
// InitGridTitles and the widths above.
enum TColumn { colPlayer = 1, colMap, colDays, colHiScore, colHeroes, colReserved };

// The record texts are single-byte characters: one byte shows as one
// character and goes back as the same byte.
QString FieldText(const char* Field, size_t Width)
{
    // strnlen stops at the field's width, so a field filled to its last byte without a NUL is not
    // read beyond its end.
    return QString::fromLatin1(Field, qsizetype(strnlen(Field, Width)));
}

std::string CellBytes(const QTableWidget* Grid, int Col, int Row)
{
    // Cut before the conversion, which yields one byte per character, so the result has at most
    // 255 bytes. Characters outside Latin-1 do not survive it.
    return TfrmMDIHiScore::Cell(Grid, Col, Row).left(TextLimit).toLatin1().toStdString();
}

// Text that does not parse leaves the number as stored. With Stored 3000000000, the text
// "3000000000" is over the parser's decimal limit, and the fallback returns the same 32 bits, as
// -1294967296.
int32_t CellNumber(const QTableWidget* Grid, int Col, int Row, uint32_t Stored)
{
    return StrToIntDef(TfrmMDIHiScore::Cell(Grid, Col, Row).toStdString(), int32_t(Stored));
}

QTableWidget* NewGrid(QWidget* Page)
{
    // One row and one column fewer than the cell coordinates span, because the headings are header
    // views and not items.
    auto* Grid = new QTableWidget(TfrmMDIHiScore::RowCount - 1, TfrmMDIHiScore::ColCount - 1, Page);
    Grid->setFont(QFont("Tahoma", 8));
    Grid->setShowGrid(true);
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers); // the editor follows the current cell
    Grid->setVerticalHeaderLabels(QStringList(TfrmMDIHiScore::RowCount - 1, QString()));
    QHeaderView* Top = Grid->horizontalHeader();
    QHeaderView* Side = Grid->verticalHeader();
    Top->setSectionResizeMode(QHeaderView::Fixed);
    Top->setFixedHeight(GridRowHeight);
    Top->setHighlightSections(false);
    Side->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered first, so that a larger minimum from the style does not stand in the way of the row
    // height.
    Side->setMinimumSectionSize(1);
    Side->setDefaultSectionSize(GridRowHeight);
    Side->setFixedWidth(FixedColWidth);
    Side->setHighlightSections(false);
    for (int Col = 1; Col < TfrmMDIHiScore::ColCount; ++Col)
        Grid->setColumnWidth(Col - 1, ColWidths[Col]);
    // SetCell and Cell use item() without a null check, so each position needs its item from the
    // start.
    for (int Row = 0; Row < Grid->rowCount(); ++Row)
        for (int Col = 0; Col < Grid->columnCount(); ++Col)
            Grid->setItem(Row, Col, new QTableWidgetItem);
    auto* Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Grid);
    return Grid;
}

void SetCell(QTableWidget* Grid, int Col, int Row, const QString& Text)
{
    Grid->item(Row - 1, Col - 1)->setText(Text);
}

void FillRow(QTableWidget* Grid, int Row, const TBrixHiScoreRecord& Rec)
{
    SetCell(Grid, colPlayer, Row, FieldText(Rec.Player, sizeof(Rec.Player)));
    SetCell(Grid, colMap, Row, FieldText(Rec.Map, sizeof(Rec.Map)));
    SetCell(Grid, colDays, Row, QString::number(Rec.Days));
    SetCell(Grid, colHiScore, Row, QString::number(Rec.HiScore));
    SetCell(Grid, colHeroes, Row, QString::number(Rec.Heroes));
    SetCell(Grid, colReserved, Row, QString::number(Rec.Reserved));
}

} // namespace

void InitGridTitles(QTableWidget* Grid)
{
    Grid->setHorizontalHeaderLabels({"Player", "Map", "Days", "HiScore", "Heroes", "Reserved"});
}

// Skips leading spaces, takes one optional sign, then decimal digits, or hex digits after "$", "x"
// or "0x". Anything left over, even a trailing space as in "12 ", gives Default.
int32_t StrToIntDef(const std::string& S, int32_t Default)
{
    size_t I = S.find_first_not_of(' ');
    if (I == std::string::npos)
        return Default;
    bool Negative = false;
    if (S[I] == '-' || S[I] == '+')
        Negative = S[I++] == '-';
    uint64_t Value = 0;
    if (S.compare(I, 1, "$") == 0 || S.compare(I, 1, "x") == 0 || S.compare(I, 1, "X") == 0 ||
        S.compare(I, 2, "0x") == 0 || S.compare(I, 2, "0X") == 0) {
        I += S[I] == '0' ? 2 : 1;
        if (I == S.size())
            return Default;
        for (; I < S.size(); ++I) {
            const char C = S[I];
            const int Digit = (C >= '0' && C <= '9')   ? C - '0'
                              : (C >= 'a' && C <= 'f') ? C - 'a' + 10
                              : (C >= 'A' && C <= 'F') ? C - 'A' + 10
                                                       : -1;
            if (Digit < 0)
                return Default;
            Value = Value << 4 | uint64_t(Digit);
            // Checked after each digit, so Value stays below 2^36 and the shift cannot overflow.
            if (Value > UINT32_MAX)
                return Default;
        }
        // Hex covers all 32 bits: "$FFFFFFFF" gives -1, and so does "-$1".
        const uint32_t Bits = uint32_t(Value);
        return int32_t(Negative ? 0u - Bits : Bits);
    }
    if (I == S.size())
        return Default;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" gives
    // Default.
    const uint64_t Limit = Negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    for (; I < S.size(); ++I) {
        if (S[I] < '0' || S[I] > '9')
            return Default;
        Value = Value * 10 + uint64_t(S[I] - '0');
        if (Value > Limit)
            return Default;
    }
    // Negated as unsigned, because 2147483648 has no positive int32_t to negate.
    return int32_t(Negative ? 0u - uint32_t(Value) : uint32_t(Value));
}

TfrmMDIHiScore::TfrmMDIHiScore(QMdiArea* Area)
{
    // Closing the form destroys it, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    pnlTools = new QWidget(this);
    pnlTools->setFixedHeight(ToolsHeight);
    sbtnMake = new QToolButton(pnlTools);
    sbtnMake->setText("Make");
    sbtnMake->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton, nullptr, this));
    sbtnMake->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbtnMake->setAutoRaise(true);
    auto* Row = new QHBoxLayout(pnlTools);
    Row->setContentsMargins(2, 1, 2, 1);
    Row->addWidget(sbtnMake);
    Row->addStretch(1);
    connect(sbtnMake, &QToolButton::clicked, this, &TfrmMDIHiScore::sbtnMakeClick);

    pcMain = new QTabWidget(this);
    pcMain->tabBar()->setFont(QFont("Verdana", 8));
    tsCompany = new QWidget;
    sgCompany = NewGrid(tsCompany);
    pcMain->addTab(tsCompany, "Company");
    tsStandart = new QWidget;
    sgStandart = NewGrid(tsStandart);
    pcMain->addTab(tsStandart, "Standart");
    pcMain->setCurrentWidget(tsCompany);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(pnlTools);
    Layout->addWidget(pcMain, 1);

    FHiScoreFile = std::make_unique<TBrixHiScoreFile>();
    RegisterForm(this);
    // Comes last because showing the form runs showEvent, which needs both grids. Without an area
    // the form stays hidden until the caller shows it.
    if (Area != nullptr)
        AddChildWindow(Area, this)->show();
}

TfrmMDIHiScore::~TfrmMDIHiScore() = default;

QString TfrmMDIHiScore::Cell(const QTableWidget* Grid, int Col, int Row)
{
    if (Col == 0)
        return QString();
    if (Row == 0) {
        // Null until InitGridTitles has run at the first show; the title then reads as empty.
        const QTableWidgetItem* Title = Grid->horizontalHeaderItem(Col - 1);
        return Title != nullptr ? Title->text() : QString();
    }
    return Grid->item(Row - 1, Col - 1)->text();
}

void TfrmMDIHiScore::showEvent(QShowEvent* Event)
{
    InitGridTitles(sgCompany);
    InitGridTitles(sgStandart);
    QWidget::showEvent(Event);
}

void TfrmMDIHiScore::OpenFile(const std::string& FileName)
{
    FFileName = FileName;
    FHiScoreFile->LoadFromFile(FileName);
    TBrixHiScoreRecord Rec;
    for (const auto& [Grid, Get, Set] : Tables()) {
        (void)Set;
        for (int32_t I = 0; I < FHiScoreFile->GetRecordCount(); ++I) {
            (FHiScoreFile.get()->*Get)(I, Rec);
            FillRow(Grid, I + 1, Rec);
        }
    }
}

void TfrmMDIHiScore::sbtnMakeClick()
{
    TBrixHiScoreRecord Rec;
    for (const auto& [Grid, Get, Set] : Tables()) {
        // A cell still being edited counts as typed.
        if (QWidget* Editor = Grid->indexWidget(Grid->currentIndex()); Editor != nullptr)
            Grid->itemDelegate()->setModelData(Editor, Grid->model(), Grid->currentIndex());
        for (int32_t I = 0; I < FHiScoreFile->GetRecordCount(); ++I) {
            // The record is read afresh before each Set, so a number cell that does not parse
            // writes back its old value. The Reserved column is not passed on, so edits there are
            // not stored.
            const int Row = I + 1;
            (FHiScoreFile.get()->*Get)(I, Rec); // the fallbacks: what the record holds now
            (FHiScoreFile.get()->*Set)(I, CellBytes(Grid, colPlayer, Row), CellBytes(Grid, colMap, Row),
                                       CellNumber(Grid, colDays, Row, Rec.Days),
                                       CellNumber(Grid, colHiScore, Row, Rec.HiScore),
                                       CellNumber(Grid, colHeroes, Row, Rec.Heroes));
        }
    }
    FHiScoreFile->SaveToFile(FFileName);
    // Loading again replaces what was typed with what the file holds: "abc" under Days turns back
    // into the stored number.
    OpenFile(FFileName);
}

std::array<TfrmMDIHiScore::TTableView, 2> TfrmMDIHiScore::Tables() const
{
    return {
        TTableView{sgCompany, &TBrixHiScoreFile::GetCompanyRecord, &TBrixHiScoreFile::SetCompanyRecord},
        TTableView{sgStandart, &TBrixHiScoreFile::GetStandartRecord, &TBrixHiScoreFile::SetStandartRecord}};
}
