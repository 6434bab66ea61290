#include "windows/ufrmProgress.h"

#include "gamefiles/uNames.h"
#include "windows/uForms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

TfrmProgress* frmProgress = nullptr;

namespace {

QLabel* MakeLabel(QWidget* Parent, const QRect& Geometry, const QString& Text, bool Bold,
                  Qt::Alignment Alignment)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Geometry);
    Label->setAlignment(Alignment | Qt::AlignVCenter);
    Label->setWordWrap(false);
    if (Bold) {
        QFont Font = Label->font();
        Font.setBold(true);
        Label->setFont(Font);
    }
    return Label;
}

} // namespace

TfrmProgress::TfrmProgress(QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Progress...");
    setFixedSize(387, 84);
    move(348, 238);
    // The labels have fixed 13-pixel boxes; a font 11 pixels high fits them,
    // and the two captions are a little wider than designed so that a bold
    // "File name:" of the usual desktop fonts is not cut.
    QFont Font = font();
    Font.setPixelSize(11);
    setFont(Font);
    Label2 = MakeLabel(this, {16, 8, 63, 13}, "Status:", true, Qt::AlignRight);
    lbStatus = MakeLabel(this, {80, 8, 177, 13}, "", false, Qt::AlignLeft);
    lbCount = MakeLabel(this, {264, 8, 107, 13}, "", true, Qt::AlignRight);
    Label1 = MakeLabel(this, {16, 24, 63, 13}, "File name:", true, Qt::AlignLeft);
    lbFileName = MakeLabel(this, {80, 24, 289, 13}, "", false, Qt::AlignLeft);
    // The caption labels are wider than designed so that their bold texts fit;
    // the values keep a gap after them.
    lbStatus->setIndent(4);
    lbFileName->setIndent(4);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(16, 48, 353, 17);
    ProgressBar1->setRange(0, FMax);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    RegisterForm(this);
}

QString TfrmProgress::StageText(TQuorProgressStage Stage)
{
    switch (Stage) {
    case psPreparing:
        return "Preparing...";
    case psReadHeader:
        return "Read file header...";
    case psReadData:
        return "Read file data...";
    case psWriteHeader:
        return "Write file header...";
    case psWriteData:
        return "Write file data...";
    case psExtract:
        return "Extract file(s)...";
    }
    return QString();
}

void TfrmProgress::UpdateProgress(const std::string& FileName, TQuorProgressStage Stage, int32_t Position,
                                  int32_t Max)
{
    const bool StageChanged = !FEventsRun.isValid() || Stage != FStage;
    // The position is taken while the previous range still holds, and then
    // the new range; each clamps the position into itself, so the first report
    // of a new range shows no further than the old range allowed.
    FValue = std::clamp<int>(Position, 0, std::max(FMax, 0));
    FMax = Max;
    FValue = std::clamp<int>(FValue, 0, std::max(FMax, 0));
    FFileName = FileName;
    FStage = Stage;
    FPosition = Position;
    FReportShown = false;

    // Pending events run at the first report of every stage, at its last and
    // otherwise every few milliseconds: an archive of thousands of entries
    // reports tens of thousands of times, and running the event loop for each
    // report would cost more than the load itself. The dialog and the other
    // windows still repaint and take input many times a second.
    if (StageChanged || Position >= Max || FEventsRun.elapsed() >= EventInterval) {
        ShowReport();
        QCoreApplication::processEvents();
        FEventsRun.start();
    } else if (!FShowQueued) {
        // A stage may end without a report at its maximum (an extraction ends
        // at one below): whatever event loop runs next shows the report.
        FShowQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FShowQueued = false;
                ShowReport();
            },
            Qt::QueuedConnection);
    }
}

void TfrmProgress::ShowReport()
{
    if (FReportShown)
        return;
    FReportShown = true;
    lbFileName->setText(QFile::decodeName(QByteArray::fromStdString(FFileName)));
    lbStatus->setText(StageText(FStage));
    lbCount->setText(FStage == psPreparing ? QString()
                                           : QString::fromStdString(Format("%d from %d", FPosition, FMax)));
    // The bar repaints at once when its value moves by a pixel; here it is
    // painted with the labels instead, in a paint that may be under way.
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setRange(0, std::max(FMax, 1));
    ProgressBar1->setValue(FValue);
    ProgressBar1->setUpdatesEnabled(true);
}

bool TfrmProgress::event(QEvent* Event)
{
    // Whatever paints the dialog between two event runs (a repaint from code,
    // a grab, a window uncovered) shows the latest report.
    if (Event->type() == QEvent::UpdateRequest || Event->type() == QEvent::Paint)
        ShowReport();
    return QWidget::event(Event);
}

TQuorProgressEvent TfrmProgress::ProgressEvent()
{
    return [this](const std::string& FileName, TQuorProgressStage Stage, int32_t Position, int32_t Max) {
        UpdateProgress(FileName, Stage, Position, Max);
    };
}

void TfrmProgress::closeEvent(QCloseEvent* Event)
{
    // The user cannot close it (Alt+F4 included); the operation ends it.
    if (Event->spontaneous())
        Event->ignore();
    else
        QWidget::closeEvent(Event);
}

TProgressScope::TProgressScope(QWidget* Owner) : FDialog(new TfrmProgress(Owner)), FPrevious(frmProgress)
{
    frmProgress = FDialog;
    FDialog->show();
    FDialog->raise();
    FDialog->activateWindow();
    FDialog->repaint();
}

TProgressScope::~TProgressScope()
{
    if (FDialog) {
        FDialog->hide();
        delete FDialog;
    }
    frmProgress = FPrevious;
}
