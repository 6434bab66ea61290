/*
 * Shows the modal-style box with the program's icon, version, maker and two clickable labels. The
 * constructor lays out every widget at fixed coordinates, then FormCreate fills in the version and
 * icon. From then on eventFilter watches the two link labels and sends a click through Label4Click
 * or lbSendMailClick to OpenLink, while setVisible places the box before each show.
 */
#include "windows/ufrmAbout.h"

#include "windows/uForms.h"
#include "windows/uWindowFrame.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

// When set, this receives the address instead of the desktop's own handler.
std::function<void(const QUrl&)> AboutUrlOpener;

namespace {

// A PointSize of 0 keeps the label's inherited font size.
QLabel* MakeLabel(QWidget* Parent, const QString& Text, const QRect& Geometry, int PointSize = 0)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Geometry);
    Label->setAlignment(Qt::AlignCenter);
    QFont Font = Label->font();
    if (PointSize > 0)
        Font.setPointSize(PointSize);
    Label->setFont(Font);
    return Label;
}

void SetBold(QLabel* Label)
{
    QFont Font = Label->font();
    Font.setBold(true);
    Label->setFont(Font);
}

void OpenLink(const QUrl& Url)
{
    if (AboutUrlOpener)
        AboutUrlOpener(Url);
    else
        QDesktopServices::openUrl(Url);
}

} // namespace

TfrmAboutBox::TfrmAboutBox(QWidget* Parent, const TVersionInfo* VersionInfo)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("About...");
    // The children have fixed geometry and no layout, so the box must not be resized. Those on
    // Panel1 count from the panel's corner, not the dialog's.
    setFixedSize(298, 237);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 177);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 65, 57);
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(8, 8, 65, 57);
    ProgramIcon->setAlignment(Qt::AlignCenter);

    Label1 = MakeLabel(Panel1, "Palewright", {88, 12, 179, 20}, 11);
    SetBold(Label1);
    // This text holds the place only until FormCreate replaces it.
    Label2 = MakeLabel(Panel1, "unknown version", {88, 36, 179, 16});
    SetBold(Label2);
    lbMaker = MakeLabel(Panel1, QString("%1\n%2").arg(ProgramVersionCompany(), ProgramVersionCopyright()),
                        {8, 68, 265, 30});
    Label3 = MakeLabel(Panel1, "FREEWARE", {8, 100, 265, 28}, 16);
    SetBold(Label3);
    Label4 = MakeLabel(Panel1, MakerWebPage, {8, 132, 265, 16});
    lbSendMail = MakeLabel(Panel1, MakerMailAddress, {8, 152, 265, 16});
    // Plain labels have no click signal, so the dialog filters their events to make them act as
    // links.
    for (QLabel* Link : {Label4, lbSendMail}) {
        QPalette Palette = Link->palette();
        Palette.setColor(QPalette::WindowText, Qt::blue);
        Link->setPalette(Palette);
        Link->setCursor(Qt::PointingHandCursor);
        Link->installEventFilter(this);
    }

    OKButton = new QPushButton("OK", this);
    OKButton->setGeometry(111, 200, 75, 25);
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Must follow the creation of Label2 and ProgramIcon, which it writes to.
    FormCreate(VersionInfo);
    RegisterForm(this);
}

// PlaceByFrame has to run before the base call, while the window is still hidden; a box already on
// screen stays where the user moved it. The lambda adds the frame to the client size: 298 by 237
// with margins of 4 left, right and below and 30 above asks for 306 by 271, and PlaceByFrame takes
// the frame off again.
void TfrmAboutBox::setVisible(bool Visible)
{
    // Centred on the screen by its frame, each time it is shown.
    if (Visible && !isVisible())
        PlaceByFrame(this, [this](const QMargins& Frame) { return CentredOnScreen(size().grownBy(Frame)); });
    QDialog::setVisible(Visible);
}

// VersionInfo may be null, since VersionCaption then answers its "unknown version" text. Without
// an application icon the picture stays empty.
void TfrmAboutBox::FormCreate(const TVersionInfo* VersionInfo)
{
    Label2->setText(VersionCaption(VersionInfo));
    const QIcon Icon = QApplication::windowIcon();
    if (!Icon.isNull())
        ProgramIcon->setPixmap(Icon.pixmap(48, 48));
}

// The constructor installs this filter on QLabels only, and the cast relies on that: Link is used
// without a null test.
bool TfrmAboutBox::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* Link = qobject_cast<QLabel*>(Watched);
    switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont Font = Link->font();
        Font.setUnderline(Event->type() == QEvent::Enter);
        Link->setFont(Font);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        // The label that took the press also gets the release, even outside its bounds, so
        // dragging off before letting go cancels the click.
        if (Mouse->button() == Qt::LeftButton && Link->rect().contains(Mouse->position().toPoint())) {
            if (Link == Label4)
                Label4Click();
            else
                lbSendMailClick();
        }
        break;
    }
    default:
        break;
    }
    // Handled events are passed on too, so the labels still get their normal processing.
    return QDialog::eventFilter(Watched, Event);
}

void TfrmAboutBox::Label4Click()
{
    OpenLink(QUrl(MakerWebPage));
}

void TfrmAboutBox::lbSendMailClick()
{
    // The scheme turns the bare address into a URL that opens a mail program.
    OpenLink(QUrl(QString("mailto:") + MakerMailAddress));
}
