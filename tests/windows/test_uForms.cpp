/*
 * Checks the order of the list that CollectForms returns. Forms join it at the end when they
 * register, leave it when destroyed, and jump to the front when they become active, either as
 * top-level windows or as children of an MDI area. The tests compare object names joined by
 * commas.
 */
#include "windows/uForms.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A registered form with one focusable field.
class TForm : public QWidget {
public:
    explicit TForm(const QString& Name)
    {
        setObjectName(Name);
        Edit = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(Edit);
        RegisterForm(this);
    }
    QLineEdit* Edit;
};

// "A,B,C": the forms' names in the list's order.
std::string Names(const QList<QWidget*>& Forms)
{
    QStringList List;
    for (QWidget* Form : Forms)
        List << Form->objectName();
    return List.join(',').toStdString();
}

} // namespace

TEST(Forms, NewFormsFollowInCreationOrderAndLeaveWhenDestroyed)
{
    TForm A("A");
    auto B = std::make_unique<TForm>("B");
    TForm C("C");
    RegisterForm(&A); // twice changes nothing
    // The second call leaves out the form passed to it, here A.
    EXPECT_EQ(Names(CollectForms()), "A,B,C");
    EXPECT_EQ(Names(CollectForms(&A)), "B,C");
    B.reset();
    EXPECT_EQ(Names(CollectForms()), "A,C");
}

TEST(Forms, FocusedTopLevelFormMovesToTheFront)
{
    TForm A("A"), B("B"), C("C");
    for (TForm* Form : {&A, &B, &C})
        Form->show();
    B.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&B));
    // Just the front is checked: the order of A and C behind it depends on how the windows were
    // activated while being shown.
    EXPECT_EQ(Names(CollectForms()).substr(0, 1), "B");
    C.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&C));
    // B was in front before, so it is pushed to second place rather than back to its creation
    // place.
    EXPECT_EQ(Names(CollectForms()), "C,B,A");
}

TEST(Forms, ActivatedMdiChildMovesToTheFront)
{
    QWidget Main;
    auto* Area = new QMdiArea(&Main);
    (new QVBoxLayout(&Main))->addWidget(Area);
    // Made on the heap because addSubWindow hands ownership to the sub-window.
    auto* A = new TForm("A");
    auto* B = new TForm("B");
    QMdiSubWindow* SubA = Area->addSubWindow(A);
    QMdiSubWindow* SubB = Area->addSubWindow(B);
    Main.resize(600, 400);
    Main.show();
    Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    for (QMdiSubWindow* Sub : Area->subWindowList())
        Sub->show();

    Area->setActiveSubWindow(SubB);
    EXPECT_EQ(Names(CollectForms()), "B,A");
    Area->setActiveSubWindow(SubA);
    EXPECT_EQ(Names(CollectForms()), "A,B");
    // A click into the field of an inactive child counts as activation too, with no call to the
    // area.
    QTest::mouseClick(B->Edit, Qt::LeftButton);
    EXPECT_EQ(Names(CollectForms()), "B,A");
}
