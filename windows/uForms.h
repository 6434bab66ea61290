// The program's list of forms, most recently focused first: every registered
// form moves to the front when it, a widget inside it, or its MDI sub-window
// becomes active or gets the focus; forms not focused since stay in the order
// they were registered. A form leaves the list when it is destroyed.
#pragma once

#include <QList>

class QWidget;

// Appends Form to the list (once). Forms call this from their constructor:
// document windows, plain-text windows, dialogs and the about box alike.
void RegisterForm(QWidget* Form);

// A copy of the list in its order, without Except (the main window).
QList<QWidget*> CollectForms(const QWidget* Except = nullptr);
