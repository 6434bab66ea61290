/*
 * Drives the progress dialog with reports and checks its texts, its bar, what reaches the screen
 * and how long the global pointer to it lives. The first tests read the widgets of a dialog that
 * is never shown, rendering it with grab() where the bar matters. The painting tests open a shown
 * dialog through TProgressScope and send reports through TPaintWatch, which notes the latest
 * expected texts and compares them with each label paint. A watch is declared after the scope, so
 * it goes away before the dialog it refers to.
 */
#include "windows/ufrmProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Sends reports to a dialog and watches its value labels: every text they
// paint, every one painted while the latest report said otherwise, and Qt's
// warnings meanwhile (a recursive repaint, say).
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(TfrmProgress& Dialog) : FDialog(Dialog)
    {
        for (QLabel* Label : {Dialog.lbStatus, Dialog.lbFileName, Dialog.lbCount})
            Label->installEventFilter(this);
        // The message handler is a plain function pointer and its lambda can capture nothing, so
        // the list is reached through this static. It is set before the handler is installed, and
        // only one watch may live at a time.
        FWarnings = &Warnings;
        // The message type is ignored: debug output lands in Warnings as well and would fail a
        // test that expects the list to be empty.
        FPreviousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& Text) { *FWarnings << Text; });
    }
    ~TPaintWatch() override { qInstallMessageHandler(FPreviousHandler); }

    // The expected texts are stored before UpdateProgress is called, because that call may paint
    // at once; stored afterwards, a correct paint inside it would count as stale. Position 3 of 10
    // is expected as "3 from 10", while psPreparing expects an empty count.
    void Report(const std::string& FileName, TQuorProgressStage Stage, int32_t Position, int32_t Max)
    {
        FLatest[FDialog.lbStatus] = TfrmProgress::StageText(Stage);
        FLatest[FDialog.lbFileName] = QString::fromStdString(FileName);
        FLatest[FDialog.lbCount] = Stage == psPreparing ? QString() : QString("%1 from %2").arg(Position).arg(Max);
        FDialog.UpdateProgress(FileName, Stage, Position, Max);
    }

    QStringList Painted; // in the order painted
    QStringList Stale;
    QStringList Warnings;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The filter sees the event before the label does, so text() is what the label is about to
        // paint. The cast holds because the filter is installed on labels only.
        if (Event->type() == QEvent::Paint) {
            const QString Text = static_cast<QLabel*>(Watched)->text();
            Painted << Text;
            // Paints before the first report have nothing to be compared with. Testing count()
            // first also keeps operator[] from adding an empty expectation.
            if (FLatest.count(Watched) && FLatest[Watched] != Text)
                Stale << Text + " (latest: " + FLatest[Watched] + ")";
        }
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }

private:
    TfrmProgress& FDialog;
    std::map<QObject*, QString> FLatest;
    QtMessageHandler FPreviousHandler;
    static inline QStringList* FWarnings = nullptr;
};

} // namespace

TEST(ProgressDialog, BeforeTheFirstReportOnlyTheCaptionsShow)
{
    TfrmProgress Dialog;
    EXPECT_EQ(Dialog.windowTitle(), "Progress...");
    EXPECT_EQ(Dialog.Label2->text(), "Status:");
    EXPECT_EQ(Dialog.Label1->text(), "File name:");
    EXPECT_EQ(Dialog.lbStatus->text(), "");
    EXPECT_EQ(Dialog.lbFileName->text(), "");
    EXPECT_EQ(Dialog.lbCount->text(), "");
    EXPECT_EQ(Dialog.ProgressBar1->value(), 0);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.size(), QSize(387, 84));
    const Qt::WindowFlags Flags = Dialog.windowFlags();
    EXPECT_TRUE(Flags & Qt::WindowStaysOnTopHint);
    // The flags are tested as one mask, so a single one of these buttons being present fails the
    // check.
    EXPECT_FALSE(Flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
}

// One dialog serves all the cases, so each report must also replace the texts of the one before.
// The labels are read straight after the call, with no paint in between.
TEST(ProgressDialog, ReportShowsStageNameAndCount)
{
    struct TCase {
        TQuorProgressStage Stage;
        const char* FileName;
        int Position, Max;
        const char* Status;
        const char* Count;
    };
    const TCase Cases[] = {
        {psPreparing, "", 0, 0, "Preparing...", ""},
        {psReadHeader, "a.def", 3, 10, "Read file header...", "3 from 10"},
        {psReadData, "b.pcx", 1, 1, "Read file data...", "1 from 1"},
        {psWriteHeader, "c.txt", 7, 9, "Write file header...", "7 from 9"},
        {psWriteData, "/home/u/new file.wav", 2, 5, "Write file data...", "2 from 5"},
        {psExtract, "d.msk", 0, 3, "Extract file(s)...", "0 from 3"},
    };
    TfrmProgress Dialog;
    for (const TCase& Case : Cases) {
        Dialog.UpdateProgress(Case.FileName, Case.Stage, Case.Position, Case.Max);
        EXPECT_EQ(Dialog.lbStatus->text(), Case.Status);
        EXPECT_EQ(Dialog.lbFileName->text(), Case.FileName);
        EXPECT_EQ(Dialog.lbCount->text(), Case.Count);
    }
}

TEST(ProgressDialog, BarTakesThePositionBeforeTheNewMaximum)
{
    TfrmProgress Dialog;
    auto Report = Dialog.ProgressEvent();
    // What the bar shows when the dialog is next painted.
    const auto Painted = [&] {
        // Rendering makes the hidden dialog handle a paint, so the bar is read in the state a user
        // would see.
        Dialog.grab();
        return std::pair(Dialog.ProgressBar1->value(), Dialog.ProgressBar1->maximum());
    };
    Report("", psPreparing, 0, 0);
    EXPECT_EQ(Painted().first, 0); // an empty bar, not a busy indicator
    EXPECT_EQ(Dialog.ProgressBar1->minimum(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, hence the
    // maximum must differ from 0 here.
    EXPECT_NE(Dialog.ProgressBar1->maximum(), 0);
    Report("a", psReadHeader, 1, 500); // held at the old range 0..0
    EXPECT_EQ(Painted(), std::pair(0, 500));
    Report("b", psReadHeader, 2, 500);
    EXPECT_EQ(Painted().first, 2);
    // Reports c, d and e come without a paint between them, yet their order must still count: 40
    // fits the 0..100 left by d, so it survives the change to 0..50.
    Report("c", psReadHeader, 300, 500);
    Report("d", psReadHeader, 700, 100); // a smaller range clamps the position
    Report("e", psReadHeader, 40, 50);   // held at the old range 0..100
    EXPECT_EQ(Painted(), std::pair(40, 50));
    // Here 80 is held to 50 by the old range before the maximum becomes 60; the next report's 9
    // fits 0..60 and stays 9 when the range grows to 500.
    Report("f", psReadHeader, 80, 60);
    Report("g", psReadHeader, 9, 500); // from 0..60, after 0..50
    EXPECT_EQ(Painted(), std::pair(9, 500));
    Report("h", psWriteData, 3, 3);
    EXPECT_EQ(Painted(), std::pair(3, 3));
}

TEST(ProgressDialog, PendingEventsRunAtEveryStageItsLastReportAndAfterAPause)
{
    TfrmProgress Dialog;
    int Runs = 0;
    // Posts an event and answers whether the report let it run.
    const auto Runs_ = [&](TQuorProgressStage Stage, int32_t Position) {
        const int Before = Runs;
        QTimer::singleShot(0, [&] { ++Runs; });
        Dialog.UpdateProgress("x", Stage, Position, 1000);
        const bool Ran = Runs > Before;
        // Without this, a leftover event could run during the next report and be counted as that
        // report's own.
        QTest::qWait(0); // an event left pending runs here, outside the reports
        return Ran;
    };
    EXPECT_TRUE(Runs_(psReadHeader, 1)) << "first report of a stage";
    // Sleeping blocks the thread without running events, so the pause alone cannot raise Runs.
    // Position 2 is neither first nor last in its stage, which leaves the pause as the reason for
    // events to run.
    QThread::msleep(20);
    EXPECT_TRUE(Runs_(psReadHeader, 2)) << "a report after a pause";
    EXPECT_TRUE(Runs_(psReadHeader, 1000)) << "last report of a stage";
    EXPECT_TRUE(Runs_(psReadData, 1)) << "a new stage";
}

TEST(ProgressDialog, EveryPaintShowsTheLatestReport)
{
    TProgressScope Scope;
    TfrmProgress& Dialog = *Scope.Dialog();
    TPaintWatch Watch(Dialog);
    Watch.Report("", psPreparing, 0, 0);
    for (int32_t I = 1; I <= 2000; ++I) {
        Watch.Report("e" + std::to_string(I) + ".def", psReadHeader, I, 2000);
        // After the sleep at 400, report 401 must paint, which is why "401 from 2000" is among the
        // texts looked for below.
        if (I % 400 == 0)
            QThread::msleep(16); // the next report lets events run
        if (I == 700)
            Dialog.repaint();
        // Only the bar is asked to repaint, but the labels must catch up too: "900 from 2000" is
        // expected among the painted texts.
        if (I == 900)
            Dialog.ProgressBar1->repaint();
        if (I == 1100)
            Dialog.grab();
    }
    EXPECT_TRUE(Watch.Stale.isEmpty()) << Watch.Stale.join("\n").toStdString();
    EXPECT_TRUE(Watch.Warnings.isEmpty()) << Watch.Warnings.join("\n").toStdString();
    for (const char* Text : {"700 from 2000", "e700.def", "900 from 2000", "1100 from 2000", "401 from 2000"})
        EXPECT_TRUE(Watch.Painted.contains(Text)) << Text;
}

TEST(ProgressDialog, FirstAndLastReportOfEveryStageArePainted)
{
    TProgressScope Scope;
    TPaintWatch Watch(*Scope.Dialog());
    Watch.Report("", psPreparing, 0, 0);
    for (const TQuorProgressStage Stage : {psReadHeader, psReadData})
        for (int32_t I = 1; I <= 300; ++I)
            Watch.Report("x", Stage, I, 300);
    // An extraction reports the entries done before each one: its last
    // report is below its maximum and shows once events run again (for its
    // result message).
    for (int32_t I = 0; I < 3; ++I)
        Watch.Report("x", psExtract, I, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watch.Painted.contains("2 from 3"); }));
    EXPECT_TRUE(Watch.Stale.isEmpty()) << Watch.Stale.join("\n").toStdString();
    for (const char* Text : {"Preparing...", "Read file header...", "Read file data...", "Extract file(s)...",
                             "1 from 300", "300 from 300", "0 from 3"})
        EXPECT_TRUE(Watch.Painted.contains(Text)) << Text;
    // Exactly two, one for each of the two reading stages: a missing paint and a repeated one both
    // fail.
    EXPECT_EQ(Watch.Painted.count("1 from 300"), 2);
    EXPECT_EQ(Watch.Painted.count("300 from 300"), 2);
}

TEST(ProgressDialog, ScopeHoldsTheDialogInTheGlobalUntilItEnds)
{
    // A dialog left in the global by an earlier test would make the checks below meaningless, so
    // the test stops here in that case.
    ASSERT_EQ(frmProgress, nullptr);
    {
        TProgressScope Scope;
        ASSERT_EQ(frmProgress, Scope.Dialog());
        EXPECT_TRUE(frmProgress->isVisible());
        frmProgress->UpdateProgress("f", psExtract, 0, 2);
    }
    EXPECT_EQ(frmProgress, nullptr);
    try {
        TProgressScope Scope;
        // Unwinding destroys the scope before the handler is entered, so a failed operation must
        // leave the global null just as a normal end does.
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(frmProgress, nullptr);
}
