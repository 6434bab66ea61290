// The tests' dialog answerers: an answer that misses leaves no test waiting
// in a dialog; it fails there, naming the dialog.
#include "tests/windows/ArchiveWindowSupport.h"
#include "tests/windows/DialogAnswers.h"

#include <gtest/gtest-spi.h>

namespace {

void Miss(QWidget* Box) { QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }

// "Save changes?", answered with a click beside its buttons by either
// answerer; the box is closed so that the question returns.
void MissWithModalAnswers()
{
    TModalAnswers Answers;
    Answers.Dialog(Miss);
    (void)QMessageBox::question(nullptr, "Question", "Save changes?");
}
void MissWithWhenModal()
{
    WhenModal<QMessageBox>(Miss);
    (void)QMessageBox::question(nullptr, "Question", "Save changes?");
}

} // namespace

TEST(DialogAnswers, AnAnswerThatLeavesTheBoxUpFailsNamingIt)
{
    EXPECT_NONFATAL_FAILURE(MissWithModalAnswers(), "left QMessageBox \"Question\" saying \"Save changes?\" up");
    EXPECT_NONFATAL_FAILURE(MissWithWhenModal(), "left QMessageBox \"Question\" saying \"Save changes?\" up");
}
