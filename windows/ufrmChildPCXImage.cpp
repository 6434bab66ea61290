/*
 * Keeps two forms of one picture: FImage, the game picture that Save writes, and FBitmap, the copy
 * on screen that the bitmap export writes. Opening a file or changing the pixel format alters
 * FImage first, and RefreshImage then carries the result over to FBitmap and the label. Assigning
 * a bitmap runs the other way: the loaded bitmap is shown first and FImage is built from it. The
 * constructor builds the tools, the scroll box, the status bar and the dialogs before it shows the
 * window, as the handlers use them without a check.
 */
#include "windows/ufrmChildPCXImage.h"

#include "gamefiles/uBitmapFiles.h"
#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uDialogs.h"
#include "windows/uFileFilters.h"
#include "windows/uForms.h"
#include "windows/uMdiLayout.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ToolsHeight = 26;
constexpr int StatusHeight = 19;
const QString BitmapFilter = "Windows Bitmap (*.bmp)";

// Paths travel through the program as bytes in the file system's encoding and become text only for
// Qt. PathBytes is the way back, so a path picked in a dialog can be handed to the file functions.
QString PathText(const std::string& Path)
{
    return QFile::decodeName(QByteArray::fromStdString(Path));
}

std::string PathBytes(const QString& Path)
{
    return QFile::encodeName(Path).toStdString();
}

QFrame* NewSeparator(QWidget* Parent)
{
    auto* Line = new QFrame(Parent);
    Line->setFrameShape(QFrame::VLine);
    Line->setFrameShadow(QFrame::Sunken);
    return Line;
}

QToolButton* NewButton(QWidget* Parent, const QString& Caption)
{
    auto* Button = new QToolButton(Parent);
    Button->setText(Caption);
    Button->setAutoRaise(true);
    // Captions are never cut: the window's minimum width grows to the row.
    Button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return Button;
}

// Writes Bitmap as a BMP file with Qt's own writer, replacing FileName only
// once the new file is complete.
void SaveBitmapFile(const TBitmap& Bitmap, const std::string& FileName)
{
    // Checked before the file is opened, so that a window without a picture never touches the
    // target.
    if (Bitmap.isNull())
        throw EFCreateError(FileName, "The window shows no picture to write.");
    // QSaveFile writes to a temporary file beside the target. An exception before commit() drops
    // that file, and an existing target keeps its old contents.
    QSaveFile File(PathText(FileName));
    if (!File.open(QIODevice::WriteOnly))
        throw EFCreateError(FileName, File.errorString().toStdString());
    // save() can fail because of the device or because the BMP writer refuses the image. In the
    // second case the file reports NoError, and its error text would say nothing useful, so a
    // fixed text stands in.
    if (!Bitmap.save(&File, "BMP"))
        throw EFCreateError(FileName, File.error() != QFileDevice::NoError ? File.errorString().toStdString()
                                                                           : "The bitmap cannot be written.");
    if (!File.commit())
        throw EFCreateError(FileName, File.errorString().toStdString());
}

} // namespace

TfrmChildPCXImage::TfrmChildPCXImage(QMdiArea* Area)
{
    // Closing destroys the window, so a pointer to it must not be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The tool panel is laid out for a font 11 pixels high, as the archive
    // window's is.
    QFont FormFont = font();
    FormFont.setPixelSize(11);
    setFont(FormFont);
    CreateTools();

    ScrollBox1 = new QScrollArea(this);
    // The three parts add up to the minimum client height: 225 - 26 - 19 leaves 180 pixels for the
    // scroll box.
    ScrollBox1->setMinimumSize(MinClientWidth, MinClientHeight - ToolsHeight - StatusHeight);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which is why the label is created without a
    // parent.
    ScrollBox1->setWidget(Image1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(StatusHeight);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(pnlTools);
    Layout->addWidget(ScrollBox1, 1);
    Layout->addWidget(StatusBar1);

    CreateDialogs();
    // Must exist before the window can be shown or sent a message: the handlers use FImage without
    // testing the pointer.
    FImage = std::make_unique<TQuorPCXImage>();
    FModified = false;
    RegisterForm(this);
    if (Area != nullptr)
        AddChildWindow(Area, this)->show();
}

TfrmChildPCXImage::~TfrmChildPCXImage() = default;

void TfrmChildPCXImage::CreateTools()
{
    pnlTools = new QWidget(this);
    pnlTools->setFixedHeight(ToolsHeight);
    sbtnSave = NewButton(pnlTools, "Save");
    sbtnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton, nullptr, this));
    sbtnSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Bevel1 = NewSeparator(pnlTools);
    sbtnChangePixelFormat = NewButton(pnlTools, "Change pixel format");
    Bevel2 = NewSeparator(pnlTools);
    sbtnSaveAsBitmap = NewButton(pnlTools, "Save as Bitmap...");
    sbtnAssignBitmap = NewButton(pnlTools, "Assign Bitmap...");

    auto* Row = new QHBoxLayout(pnlTools);
    Row->setContentsMargins(2, 1, 2, 1);
    Row->setSpacing(2);
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget* W : {static_cast<QWidget*>(sbtnSave), static_cast<QWidget*>(Bevel1),
                       static_cast<QWidget*>(sbtnChangePixelFormat), static_cast<QWidget*>(Bevel2),
                       static_cast<QWidget*>(sbtnSaveAsBitmap), static_cast<QWidget*>(sbtnAssignBitmap)})
        Row->addWidget(W);
    // The stretch takes up the spare width, which keeps the buttons together on the left.
    Row->addStretch(1);

    connect(sbtnSave, &QToolButton::clicked, this, &TfrmChildPCXImage::sbtnSaveClick);
    connect(sbtnChangePixelFormat, &QToolButton::clicked, this,
            &TfrmChildPCXImage::sbtnChangePixelFormatClick);
    connect(sbtnSaveAsBitmap, &QToolButton::clicked, this, &TfrmChildPCXImage::sbtnSaveAsBitmapClick);
    connect(sbtnAssignBitmap, &QToolButton::clicked, this, &TfrmChildPCXImage::sbtnAssignBitmapClick);
}

void TfrmChildPCXImage::CreateDialogs()
{
    // Both dialogs are made once and used again for each click, so they live as long as the
    // window.
    SaveDialog1 = NewKeptFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(BitmapFilter);
    // A name typed as "pic" becomes "pic.bmp" within the dialog, so its overwrite question is
    // about the full name.
    SaveDialog1->setDefaultSuffix("bmp"); // the overwrite question is on by default

    OpenDialog1 = NewKeptFileDialog(this);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilter(BitmapFilter);
}

QString TfrmChildPCXImage::StatusText() const
{
    return StatusBar1->currentMessage();
}

void TfrmChildPCXImage::ShowBitmap(TBitmap Bitmap)
{
    FBitmap = std::move(Bitmap);
    if (FBitmap.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(FBitmap));
    // The scroll area does not resize its widget here, so the label has to take the new picture's
    // size itself; otherwise the scroll range would stay that of the picture before.
    Image1->adjustSize();
}

void TfrmChildPCXImage::RefreshImage()
{
    // The picture is drawn into a copy. If AssignToBitmap raises, FBitmap and the label still hold
    // the old picture.
    TBitmap Bitmap = FBitmap;
    FImage->AssignToBitmap(Bitmap);
    ShowBitmap(std::move(Bitmap));
}

void TfrmChildPCXImage::UpdateStatusBar()
{
    // Stays in place for a format that is neither of the two known ones. A 640 by 480 paletted
    // picture reads "640x480 8 bits".
    const char* Kind = "unknown pixel format";
    if (FImage->PixelFormat() == pcx8Bit)
        Kind = "8 bits";
    else if (FImage->PixelFormat() == pcx24Bit)
        Kind = "24 bits";
    StatusBar1->showMessage(
        QString::fromStdString(Format("%dx%d %s", FImage->Width(), FImage->Height(), Kind)));
}

void TfrmChildPCXImage::SetClientSize(int Width, int Height)
{
    // Inside an MDI area the parent is the sub-window, and it is the frame that must be resized: a
    // width of 400 with side margins of 4 each makes a frame 408 wide. Without such a parent the
    // form is resized itself.
    auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (Sub != nullptr) {
        if (Sub->isMaximized())
            return;
        const QMargins Frame = Sub->contentsMargins();
        Sub->resize(Width + Frame.left() + Frame.right(), Height + Frame.top() + Frame.bottom());
    } else if (!isMaximized()) {
        resize(Width, Height);
    }
}

void TfrmChildPCXImage::OpenFile(const std::string& FileName)
{
    // Cleared first, so that a load that fails or gives no picture does not leave the size of the
    // previous one in the status bar.
    StatusBar1->clearMessage();
    FFileName = FileName;
    FSaveInitialDir = PathText(ExtractFilePath(FileName));
    FImage->LoadFromFile(FileName);
    RefreshImage();
    // Nothing to fit the window to: the size stays and the status bar stays empty.
    if (FBitmap.isNull())
        return;

    const QStyle* Style = style();
    const int64_t Caption = Style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int64_t ScrollBar = Style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int64_t Border = Style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // 64-bit sums: a picture may be larger than any window, but must not wrap.
    const int64_t Height = Caption + FImage->Height() + ScrollBar + 2 * Border + ToolsHeight + StatusHeight;
    // With a scroll bar of 16 and a border of 1, a picture 640 wide asks for 16 + 640 + 2 = 658
    // pixels.
    const int64_t Width = ScrollBar + FImage->Width() + 2 * Border;
    // Brings the wish into the range a widget can have before it is narrowed to int. A picture 100
    // wide asks for 118 by the same sum and is raised to the minimum.
    const auto Fit = [](int64_t Value, int Minimum) {
        return int(std::clamp<int64_t>(Value, Minimum, QWIDGETSIZE_MAX));
    };
    // The buttons have fixed sizes, so with wide captions the tool row can need more than
    // MinClientWidth.
    const int MinWidth = std::max(MinClientWidth, layout()->minimumSize().width());
    SetClientSize(Fit(Width, MinWidth), Fit(Height, MinClientHeight));
    UpdateStatusBar();
}

void TfrmChildPCXImage::sbtnSaveClick()
{
    // An empty picture is not written, so the file it came from is not replaced by nothing.
    if (!FImage->IsEmpty())
        FImage->SaveToFile(FFileName);
}

void TfrmChildPCXImage::sbtnChangePixelFormatClick()
{
    if (FImage->IsEmpty())
        return;
    // Converts in memory only; the file changes at the next Save. A picture in a third format is
    // left unconverted and merely redrawn.
    if (FImage->PixelFormat() == pcx8Bit)
        FImage->ConvertTo24Bit();
    else if (FImage->PixelFormat() == pcx24Bit)
        FImage->ConvertTo8Bit();
    RefreshImage();
    UpdateStatusBar();
}

std::string TfrmChildPCXImage::RunFileDialog(QFileDialog* Dialog, const QString& InitialDir)
{
    // An empty InitialDir leaves the dialog in the folder it has already.
    if (!InitialDir.isEmpty())
        Dialog->setDirectory(InitialDir);
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
        return std::string();
    return PathBytes(Dialog->selectedFiles().first());
}

void TfrmChildPCXImage::sbtnSaveAsBitmapClick()
{
    const std::string Chosen = RunFileDialog(SaveDialog1, FSaveInitialDir);
    if (Chosen.empty())
        return;
    // The next Assign Bitmap starts in the folder of this export. It is set even if the question
    // below is answered with No.
    FOpenInitialDir = PathText(ExtractFilePath(Chosen));
    // The dialog asked about the name as typed; the file written may be
    // another one (pic.pcx gives pic.bmp), which must not be lost unasked.
    const std::string Target = ChangeFileExt(Chosen, ".bmp");
    if (Target != Chosen && FileExists(Target) &&
        ShowMessageBox(this, QMessageBox::Question, "Question",
                       QString("%1 already exists.\nDo you want to replace it?").arg(PathText(Target)),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Writes the bitmap on screen, not FImage.
    SaveBitmapFile(FBitmap, Target);
}

void TfrmChildPCXImage::sbtnAssignBitmapClick()
{
    const std::string Chosen = RunFileDialog(OpenDialog1, FOpenInitialDir);
    if (Chosen.empty())
        return;
    // Loaded before anything changes, so an unreadable file leaves both the view and the picture
    // alone.
    const TBitmap Loaded = LoadBitmapFile(Chosen);
    // 1, 4 and 8 bits a pixel arrive indexed; 15, 16, 24 and 32 bits do not.
    if (Loaded.isNull() || Loaded.depth() <= 8) {
        // Bitmaps of 1 and 4 bits are widened to one byte a pixel, the form handed on as pcx8Bit.
        // A null bitmap also takes this branch and clears the view.
        ShowBitmap(Loaded.isNull() ? Loaded : Loaded.convertToFormat(QImage::Format_Indexed8));
        FImage->AssignFromBitmap(FBitmap, pcx8Bit);
    } else {
        // The other depths are brought to three bytes a pixel; a 32-bit bitmap loses its fourth
        // byte here.
        ShowBitmap(Loaded.convertToFormat(QImage::Format_RGB888));
        FImage->AssignFromBitmap(FBitmap, pcx24Bit);
    }
    UpdateStatusBar();
}

void TfrmChildPCXImage::HandleChildMessage(TMessage& Message)
{
    if (AnswerFileNameMessage(Message, FFileName))
        return;
    switch (Message.Msg) {
    case WM_CHILD_ISMODIFIED:
        Message.Result = FModified ? 1 : 0;
        break;
    case WM_CHILD_CLOSE:
        // Closes the window around the form, so that no empty MDI frame is left behind.
        FormWindow(this)->close();
        break;
    case WM_CHILD_SAVE:
        sbtnSaveClick();
        break;
    default:
        break;
    }
}
