/*
 * Decides whether cut, copy or paste applies to the focused widget, and carries it out. The
 * supported editors share no base class with these commands, so each function tries the three
 * types in turn and treats other widgets as having nothing to edit. EditCommand asks
 * EditCommandEnabled first, so both follow the same rules, and WatchEditor tells a caller when to
 * ask again.
 */
#include "windows/uEditActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool ClipboardHasText()
{
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    return Data != nullptr && Data->hasText();
}

} // namespace

bool EditCommandEnabled(QWidget* Focused, TEditAction Action)
{
    bool HasSelection = false;
    bool ReadOnly = true;
    if (auto* Line = qobject_cast<QLineEdit*>(Focused)) {
        // A selection in a field that masks its text, such as a password field, does not count,
        // which disables both Cut and Copy there.
        HasSelection = Line->hasSelectedText() && Line->echoMode() == QLineEdit::Normal;
        ReadOnly = Line->isReadOnly();
    } else if (auto* Plain = qobject_cast<QPlainTextEdit*>(Focused)) {
        HasSelection = Plain->textCursor().hasSelection();
        ReadOnly = Plain->isReadOnly();
    } else if (auto* Rich = qobject_cast<QTextEdit*>(Focused)) {
        HasSelection = Rich->textCursor().hasSelection();
        ReadOnly = Rich->isReadOnly();
    } else {
        return false;
    }
    switch (Action) {
    case eaCut:
        return HasSelection && !ReadOnly;
    case eaCopy:
        return HasSelection;
    case eaPaste:
        return !ReadOnly && ClipboardHasText();
    }
    return false;
}

void EditCommand(QWidget* Focused, TEditAction Action)
{
    // Checked again at the time of the call, since the focus, selection or clipboard may have
    // changed since a menu was last updated.
    if (!EditCommandEnabled(Focused, Action))
        return;
    auto Run = [Action](auto* Editor) {
        if (Action == eaCut)
            Editor->cut();
        else if (Action == eaCopy)
            Editor->copy();
        else
            Editor->paste();
    };
    if (auto* Line = qobject_cast<QLineEdit*>(Focused))
        Run(Line);
    else if (auto* Plain = qobject_cast<QPlainTextEdit*>(Focused))
        Run(Plain);
    else if (auto* Rich = qobject_cast<QTextEdit*>(Focused))
        Run(Rich);
}

// Each call adds new connections, so watching the same editor twice runs Changed twice per signal.
// Receiver is the context object: destroying it ends them.
QPointer<QObject> WatchEditor(QWidget* Focused, QObject* Receiver, std::function<void()> Changed)
{
    if (auto* Line = qobject_cast<QLineEdit*>(Focused)) {
        QObject::connect(Line, &QLineEdit::selectionChanged, Receiver, Changed);
        QObject::connect(Line, &QLineEdit::textChanged, Receiver, Changed);
        return Line;
    }
    if (auto* Plain = qobject_cast<QPlainTextEdit*>(Focused)) {
        QObject::connect(Plain, &QPlainTextEdit::selectionChanged, Receiver, Changed);
        return Plain;
    }
    if (auto* Rich = qobject_cast<QTextEdit*>(Focused)) {
        QObject::connect(Rich, &QTextEdit::selectionChanged, Receiver, Changed);
        return Rich;
    }
    return nullptr;
}
