// The about box: name, version (read once, when the box is made, from the
// compiled-in version information), the application's icon, the maker's
// lines, "FREEWARE" and two links opened through the desktop, underlined while
// the mouse is over them. Made once at start-up, hidden, and shown modally
// (exec) as often as asked, centred on the screen.
#pragma once

#include "windows/uVersionInfo.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

constexpr const char* MakerWebPage = "https://palewright.example.org/";
constexpr const char* MakerMailAddress = "palewright@example.org";

// Opens the links when set (tests see the address this way); otherwise
// QDesktopServices::openUrl does. A link that cannot be opened does nothing.
extern std::function<void(const QUrl&)> AboutUrlOpener;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* Parent = nullptr, const TVersionInfo* VersionInfo = &ProgramVersionInfo());

    QFrame* Panel1;
    QFrame* Bevel1;
    QLabel* ProgramIcon;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lbMaker;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* lbSendMail;
    QPushButton* OKButton;

    void setVisible(bool Visible) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate(const TVersionInfo* VersionInfo);
    void Label4Click();
    void lbSendMailClick();
};
