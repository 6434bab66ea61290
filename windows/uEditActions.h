// The standard edit commands (cut, copy, paste) on whatever text-entry control
// has the focus: a line editor, a plain-text or a rich-text area.
#pragma once

#include <QPointer>

#include <functional>

class QObject;
class QWidget;

enum TEditAction { eaCut, eaCopy, eaPaste };

// Cut and Copy need selected text in an editable (Cut) control, Paste text on
// the clipboard and an editable control; all need a text-entry control.
bool EditCommandEnabled(QWidget* Focused, TEditAction Action);
void EditCommand(QWidget* Focused, TEditAction Action);

// Calls Changed whenever the selection of Focused changes, for as long as both
// live; answers the watched editor (empty for other widgets). Disconnect from
// Receiver to stop.
QPointer<QObject> WatchEditor(QWidget* Focused, QObject* Receiver, std::function<void()> Changed);
