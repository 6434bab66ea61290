/*
 * Builds a list dialog over changed windows and runs the pass that saves and closes them.
 * CloseAllDocuments first walks the given windows, closing unchanged ones and handing the rest to
 * AddDocument, then runs the dialog only if something was listed. After OK it reads the selection
 * back by row to decide what to save before closing. Rows of the list box and entries of FForms
 * share one index, which ties a path to its window.
 */
#include "windows/ufrmSaveDialog.h"

#include "windows/uForms.h"
#include "windows/uUtils.h"
#include "windows/uWindowFrame.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TfrmSaveDialog* frmSaveDialog = nullptr;

TfrmSaveDialog::TfrmSaveDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("Save selected projects...");
    PlaceByFrame(this, [](const QMargins&) { return QRect(192, 114, 430, 371); });

    Label1 = new QLabel("Select project(s):", this);
    QFont LabelFont("Arial");
    LabelFont.setPixelSize(12);
    LabelFont.setBold(true);
    Label1->setFont(LabelFont);

    ListBox = new QListWidget(this);
    QFont ListFont("Arial");
    ListFont.setPixelSize(13);
    ListBox->setFont(ListFont);
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox->setUniformItemSizes(true);

    pnlBottom = new QFrame(this);
    pnlBottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlBottom->setFixedHeight(41);
    btnOK = new QPushButton("OK", pnlBottom);
    btnCancel = new QPushButton("Cancel", pnlBottom);
    for (QPushButton* Button : {btnOK, btnCancel})
        Button->setFixedSize(75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The buttons keep their place at the panel's top right when it resizes;
    // the margins are counted from the panel's outer edge, frame included.
    auto* Buttons = new QHBoxLayout(pnlBottom);
    // The layout starts inside the frame, so its width is taken off both margins: with a frame of
    // 1 they become 7 and 6. A 25 pixel button 8 below the top edge leaves 8 of the 41 pixels
    // beneath it.
    const int Frame = pnlBottom->frameWidth();
    Buttons->setContentsMargins(0, 8 - Frame, 7 - Frame, 0);
    Buttons->setSpacing(5);
    Buttons->addStretch();
    Buttons->addWidget(btnOK, 0, Qt::AlignTop);
    Buttons->addWidget(btnCancel, 0, Qt::AlignTop);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Label1);
    Layout->addWidget(ListBox, 1);
    Layout->addWidget(pnlBottom);
    RegisterForm(this);
}

void TfrmSaveDialog::AddDocument(const std::string& Path, QWidget* Form)
{
    // Constructing the item with ListBox as parent already appends it, so FForms must grow in the
    // same call and the list must stay unsorted.
    auto* Item = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(Path)), ListBox);
    Item->setSizeHint(QSize(ListBox->fontMetrics().horizontalAdvance(Item->text()) + 4, 16));
    FForms.emplace_back(Form);
}

int TfrmSaveDialog::Count() const
{
    return ListBox->count();
}

QWidget* TfrmSaveDialog::Form(int Index) const
{
    // Index must lie in 0..Count()-1; at() throws outside it, while IsSelected has no such check.
    return FForms.at(static_cast<size_t>(Index));
}

bool TfrmSaveDialog::IsSelected(int Index) const
{
    return ListBox->item(Index)->isSelected();
}

void TfrmSaveDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Selecting here, not in AddDocument, covers every row, since the rows are added before exec
    // shows the dialog.
    ListBox->selectAll();
}

bool CloseAllDocuments(const QList<QWidget*>& Forms)
{
    auto Dialog = std::make_unique<TfrmSaveDialog>();
    // Declared after Dialog and so destroyed before it: frmSaveDialog is emptied on every return
    // or exception while the dialog still exists.
    struct TResetGlobal {
        ~TResetGlobal() { frmSaveDialog = nullptr; }
    } ResetGlobal;
    frmSaveDialog = Dialog.get();

    // A close may free windows further down the list, so each is held weakly.
    const std::vector<QPointer<QWidget>> Held(Forms.begin(), Forms.end());
    for (const QPointer<QWidget>& Form : Held) {
        if (Form.isNull())
            continue;
        if (IsChildModified(Form)) {
            std::string Path;
            GetChildFileName(Form, Path);
            Dialog->AddDocument(Path, Form);
        } else {
            CloseChild(Form);
        }
    }

    if (Dialog->Count() == 0)
        return true;
    if (Dialog->exec() != QDialog::Accepted)
        return false;
    for (int I = 0; I < Dialog->Count(); ++I) {
        if (Dialog->IsSelected(I) && Dialog->Form(I) != nullptr)
            SaveChild(Dialog->Form(I));
        // Looked up again because the save, or an earlier close, may have freed the window.
        if (Dialog->Form(I) != nullptr)
            CloseChild(Dialog->Form(I));
    }
    return true;
}
