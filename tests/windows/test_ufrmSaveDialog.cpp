/*
 * Drives the save dialog and CloseAllDocuments with fake documents that write their saves and
 * closes to a shared log, so a test can compare the exact order of events. The dialog runs modally
 * inside CloseAllDocuments, so a test must queue its answer with AnswerSaveDialog before making
 * the call. Afterwards the tests look at the result, the log and, in several cases, whether the
 * global frmSaveDialog is null again.
 */
#include "windows/ufrmSaveDialog.h"

#include "tests/windows/FakeDocument.h"

#include "windows/uForms.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using TLog = std::vector<std::string>;

namespace {

// Runs Answer on the save dialog once it is shown modally, noting the paths
// it lists and which of them are selected ("*").
void AnswerSaveDialog(std::function<void(TfrmSaveDialog*)> Answer, TLog* Listed = nullptr)
{
    // The timer can fire only once an event loop runs, and here that is the dialog's own modal
    // loop; this is why the dialog is already the active modal widget.
    QTimer::singleShot(0, [Answer, Listed] {
        auto* Dialog = qobject_cast<TfrmSaveDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        ASSERT_EQ(Dialog, frmSaveDialog);
        // The rows are noted before Answer runs, so they show the selection the dialog opened
        // with.
        for (int I = 0; Listed != nullptr && I < Dialog->Count(); ++I)
            Listed->push_back((Dialog->IsSelected(I) ? "*" : "") +
                              Dialog->ListBox->item(I)->text().toStdString());
        Answer(Dialog);
    });
}

// Return goes to the list and not to btnOK, so the dialog has to accept the key from there.
void ClickOK(TfrmSaveDialog* Dialog)
{
    QTest::keyClick(Dialog->ListBox, Qt::Key_Return);
}

// Row must be selected beforehand: a click with Ctrl toggles that one row, while a plain click
// would select it and drop the others.
void Deselect(TfrmSaveDialog* Dialog, int Row)
{
    QListWidget* List = Dialog->ListBox;
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      List->visualItemRect(List->item(Row)).center());
}

} // namespace

TEST(SaveDialog, Layout)
{
    TfrmSaveDialog Dialog;
    EXPECT_EQ(Dialog.windowTitle(), "Save selected projects...");
    EXPECT_EQ(Dialog.Label1->text(), "Select project(s):");
    EXPECT_EQ(Dialog.btnOK->text(), "OK");
    EXPECT_TRUE(Dialog.btnOK->isDefault());
    EXPECT_EQ(Dialog.btnCancel->text(), "Cancel");
    EXPECT_EQ(Dialog.ListBox->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(Dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(Dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // 430 x 371 at its place, frame included.
    Dialog.show();
    // Waits, because the window manager may settle the frame and the position some time after show
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.frameGeometry() == QRect(192, 114, 430, 371); }));
    // The buttons stay at the top right of the bottom panel as the dialog grows.
    Dialog.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(Dialog.pnlBottom->height(), 41);
    EXPECT_EQ(Dialog.btnCancel->geometry().top(), 8);
    // QRect::right() is the last column inside the button, hence the extra 1: in a panel 700 wide,
    // a right edge of 692 leaves 700 - 692 - 1 = 7.
    EXPECT_EQ(Dialog.pnlBottom->width() - Dialog.btnCancel->geometry().right() - 1, 7);
    EXPECT_EQ(Dialog.btnCancel->x() - Dialog.btnOK->x(), 80);
}

TEST(CloseAllDocuments, WithoutChangesShowsNoDialogAndClosesOnlyAnsweringWindows)
{
    TLog Log;
    TFakeDocument A("/a.lod", 0, &Log), B("/b.pcx", 0, &Log);
    QPlainTextEdit Text; // ignores the messages, like a high-score window
    for (QWidget* W : {static_cast<QWidget*>(&A), static_cast<QWidget*>(&B), static_cast<QWidget*>(&Text)})
        W->show();
    // Text stands between the two documents, so the log also proves that a window without an
    // answer does not stop the pass.
    EXPECT_TRUE(CloseAllDocuments({&A, &Text, &B}));
    EXPECT_EQ(Log, (TLog{"close /a.lod", "close /b.pcx"}));
    EXPECT_TRUE(Text.isVisible());
    EXPECT_EQ(frmSaveDialog, nullptr);
}

TEST(CloseAllDocuments, OkSavesSelectedThenClosesEachInOrder)
{
    TLog Log, Listed;
    TFakeDocument Same("/same.snd", 0, &Log), A("/x/A.lod", 1, &Log), B("/y/B.vid", 1, &Log),
        C("/z/C.lod", 1, &Log);
    AnswerSaveDialog(
        [](TfrmSaveDialog* Dialog) {
            Deselect(Dialog, 1);
            ClickOK(Dialog);
        },
        &Listed);
    EXPECT_TRUE(CloseAllDocuments({&A, &Same, &B, &C}));
    EXPECT_EQ(Listed, (TLog{"*/x/A.lod", "*/y/B.vid", "*/z/C.lod"}));
    // The unchanged document closes first although it is second in the list. The changed ones
    // follow in list order, each saved just before its own close; B was deselected and closes
    // without a save.
    EXPECT_EQ(Log, (TLog{"close /same.snd", "save /x/A.lod", "close /x/A.lod", "close /y/B.vid",
                         "save /z/C.lod", "close /z/C.lod"}));
    EXPECT_EQ(frmSaveDialog, nullptr);
}

TEST(CloseAllDocuments, CancelLeavesChangedWindowsAndSaysSo)
{
    TLog Log;
    TFakeDocument Same("/same.snd", 0, &Log), A("/a.lod", 1, &Log);
    AnswerSaveDialog([](TfrmSaveDialog* Dialog) { QTest::keyClick(Dialog, Qt::Key_Escape); });
    EXPECT_FALSE(CloseAllDocuments({&Same, &A}));
    // Unchanged documents are closed before the dialog is answered, so cancelling does not keep
    // them open.
    EXPECT_EQ(Log, TLog{"close /same.snd"});
    EXPECT_TRUE(IsChildModified(&A));
    EXPECT_EQ(frmSaveDialog, nullptr);
}

TEST(CloseAllDocuments, FailedSaveEndsThePassAndPropagates)
{
    TLog Log;
    TFakeDocument A("/a.lod", 1, &Log), B("/b.lod", 1, &Log);
    A.FailSave = true;
    AnswerSaveDialog([](TfrmSaveDialog* Dialog) { QTest::mouseClick(Dialog->btnOK, Qt::LeftButton); });
    EXPECT_THROW(CloseAllDocuments({&A, &B}), EInOutError);
    // The empty log shows that A was not closed after its failed save and that B was not reached.
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(frmSaveDialog, nullptr);
    EXPECT_EQ(CollectForms().count(&A), 1); // and no dialog is left in the list of forms
    for (QWidget* Form : CollectForms())
        EXPECT_EQ(qobject_cast<TfrmSaveDialog*>(Form), nullptr);
}

TEST(CloseAllDocuments, WindowGoneDuringThePassIsSkipped)
{
    TLog Log;
    // Made on the heap because it is destroyed while the dialog is open, when CloseAllDocuments
    // has already been given its pointer.
    auto* Gone = new TFakeDocument("/gone.lod", 1, &Log);
    TFakeDocument A("/a.lod", 1, &Log);
    AnswerSaveDialog([Gone](TfrmSaveDialog* Dialog) {
        delete Gone;
        ClickOK(Dialog);
    });
    EXPECT_TRUE(CloseAllDocuments({Gone, &A}));
    EXPECT_EQ(Log, (TLog{"save /a.lod", "close /a.lod"}));
}
