// The picture window: shows one game picture, converts it between 8-bit
// paletted and 24-bit colour, exports what it shows as a Windows bitmap,
// replaces the picture by a Windows bitmap, and saves the picture back into
// the file it was opened from.
//
// It answers the child-window messages, always as a window without unsaved
// changes: a conversion or an assigned bitmap is kept only by Save. Errors
// leave the handlers as exceptions; the picture then stays as it was.
#pragma once

#include "gamefiles/uPCXImage.h"
#include "windows/uUtils.h"

#include <QWidget>

#include <memory>
#include <string>

class QFileDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QScrollArea;
class QStatusBar;
class QToolButton;

class TfrmChildPCXImage : public QWidget, public TChildMessageHandler {
    Q_OBJECT
public:
    // Given an MDI area, the window places itself there and shows at once.
    explicit TfrmChildPCXImage(QMdiArea* Area = nullptr);
    ~TfrmChildPCXImage() override;

    // Loads and shows the picture and fits the window around it. A missing,
    // empty or unreadable picture shows nothing and leaves the size alone; a
    // file that cannot be opened raises after FileName() was set.
    void OpenFile(const std::string& FileName);
    void UpdateStatusBar();
    // Redraws the shown bitmap from the picture; nothing for an empty picture.
    void RefreshImage();

    // The path given to OpenFile: the target of Save.
    const std::string& FileName() const { return FFileName; }
    const TQuorPCXImage& Image() const { return *FImage; }
    // What the window shows.
    const TBitmap& Bitmap() const { return FBitmap; }
    // The status text.
    QString StatusText() const;

    void HandleChildMessage(TMessage& Message) override;

    // Minimum client area: tool panel + scroll box minimum + status bar.
    static constexpr int MinClientWidth = 385;
    static constexpr int MinClientHeight = 225;

    QWidget* pnlTools;
    QToolButton* sbtnSave;
    QFrame* Bevel1;
    QToolButton* sbtnChangePixelFormat;
    QFrame* Bevel2;
    QToolButton* sbtnSaveAsBitmap;
    QToolButton* sbtnAssignBitmap;
    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QStatusBar* StatusBar1;
    QFileDialog* SaveDialog1;
    QFileDialog* OpenDialog1;

public slots:
    void sbtnSaveClick();
    void sbtnChangePixelFormatClick();
    void sbtnSaveAsBitmapClick();
    void sbtnAssignBitmapClick();

private:
    void CreateTools();
    void CreateDialogs();
    void ShowBitmap(TBitmap Bitmap);
    // Gives the form (not its MDI frame) the client size, unless maximised.
    void SetClientSize(int Width, int Height);
    // Shows Dialog starting in InitialDir (when set); the chosen path or "".
    static std::string RunFileDialog(QFileDialog* Dialog, const QString& InitialDir);

    std::string FFileName;
    bool FModified = false;
    std::unique_ptr<TQuorPCXImage> FImage;
    TBitmap FBitmap;
    QString FSaveInitialDir;
    QString FOpenInitialDir;
};
