#include "windows/ufrmProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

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
    EXPECT_FALSE(Flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
}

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
    Report("", psPreparing, 0, 0);
    EXPECT_EQ(Dialog.ProgressBar1->value(), 0); // an empty bar, not a busy indicator
    EXPECT_EQ(Dialog.ProgressBar1->minimum(), 0);
    EXPECT_NE(Dialog.ProgressBar1->maximum(), 0);
    Report("a", psReadHeader, 1, 500); // held at the old range 0..0
    EXPECT_EQ(Dialog.ProgressBar1->value(), 0);
    EXPECT_EQ(Dialog.ProgressBar1->maximum(), 500);
    Report("b", psReadHeader, 2, 500);
    EXPECT_EQ(Dialog.ProgressBar1->value(), 2);
    Report("c", psWriteData, 3, 3); // a smaller range clamps the position
    EXPECT_EQ(Dialog.ProgressBar1->value(), 3);
    EXPECT_EQ(Dialog.ProgressBar1->maximum(), 3);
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
        QTest::qWait(0); // an event left pending runs here, outside the reports
        return Ran;
    };
    EXPECT_TRUE(Runs_(psReadHeader, 1)) << "first report of a stage";
    QThread::msleep(20);
    EXPECT_TRUE(Runs_(psReadHeader, 2)) << "a report after a pause";
    EXPECT_TRUE(Runs_(psReadHeader, 1000)) << "last report of a stage";
    EXPECT_TRUE(Runs_(psReadData, 1)) << "a new stage";
}

TEST(ProgressDialog, ScopeHoldsTheDialogInTheGlobalUntilItEnds)
{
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
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(frmProgress, nullptr);
}
