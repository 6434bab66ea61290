// The plain-text window: an empty text area the user can type into, without
// word wrap or scroll bars, captioned "MDI Child" until its creator sets the
// caption. Nothing is loaded into it or saved from it; it ignores the
// child-window messages, and closing it destroys it. Given an MDI area, it
// places itself there and shows at once.
#pragma once

#include <QWidget>

class QMdiArea;
class QPlainTextEdit;

class TfrmMDIChild : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMDIChild(QMdiArea* Area = nullptr);

    QPlainTextEdit* Memo1;
};
