// A shown, active list in a small form, with helpers that drive it through
// real key and mouse events.
#pragma once

#include "controls/uzyxEditListBox.h"
#include "controls/uzyxEditListBoxInplaceEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Counts the items the list draws, so that tests can see repaints.
class TCountingListBox : public TZyxEditListBox {
public:
    using TZyxEditListBox::TZyxEditListBox;
    int Draws = 0;

protected:
    void DrawItem(QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override
    {
        ++Draws;
        TZyxEditListBox::DrawItem(Canvas, Index, Rect, State);
    }
};

class EditListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<QWidget>();
        auto* Layout = new QVBoxLayout(Form.get());
        List = new TCountingListBox(Form.get());
        Other = new QLineEdit(Form.get()); // somewhere for the focus to go
        Layout->addWidget(List);
        Layout->addWidget(Other);
        Form->resize(240, 260);
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        List->setFocus();
        Settle();
    }

    void Fill(const std::vector<std::string>& Texts)
    {
        for (const std::string& Text : Texts)
            List->Items().Add(QString::fromStdString(Text));
        Settle();
    }

    // Lets posted layouts and paints run.
    static void Settle() { QTest::qWait(30); }

    // The items drawn since the last call, after the pending paints ran.
    int TakeDraws()
    {
        Settle();
        return std::exchange(List->Draws, 0);
    }

    QRect ItemRect(int Index) const { return List->visualItemRect(List->item(Index)); }

    void ClickItem(int Index, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, Modifiers, ItemRect(Index).center());
    }

    // A key to whichever widget has the keyboard focus, as the user's would go.
    static void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = {})
    {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        QTest::keyClick(Focus, Qt::Key(KeyCode), Modifiers);
    }

    static void Type(const QString& Text)
    {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        QTest::keyClicks(Focus, Text);
    }

    QString Text(int Index) const { return List->Items().Strings(Index); }
    QImage Grab() const { return List->viewport()->grab().toImage(); }
    QColor Pixel(const QImage& Image, QPoint At) const { return Image.pixelColor(At); }
    static QColor Colour(TColor Value) { return ColorToQColor(Value); }

    // Starts an edit of Index by the keyboard and types Text over the item's.
    void EditAndType(int Index, const QString& NewText)
    {
        List->SetItemIndex(Index);
        Settle();
        Key(Qt::Key_F2);
        ASSERT_TRUE(List->Editing());
        Type(NewText);
    }

    std::unique_ptr<QWidget> Form;
    TCountingListBox* List = nullptr;
    QLineEdit* Other = nullptr;
};
