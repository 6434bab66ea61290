// Small scope guards of the archive window: the busy cursor and an update
// bracket of the list's items, both undone on every way out of a block.
#pragma once

#include "controls/uzyxEditListBox.h"

#include <QApplication>

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

class TUpdateBracket {
public:
    explicit TUpdateBracket(TZyxEditListBoxItems& Items) : FItems(Items) { FItems.BeginUpdate(); }
    ~TUpdateBracket() { FItems.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TZyxEditListBoxItems& FItems;
};

// Holds back the list's paints; one repaint when the block ends.
class TPaintLock {
public:
    explicit TPaintLock(TZyxCustomEditListBox& List) : FList(List) { FList.LockPaint(); }
    ~TPaintLock() { FList.UnlockPaint(true); }
    TPaintLock(const TPaintLock&) = delete;
    TPaintLock& operator=(const TPaintLock&) = delete;

private:
    TZyxCustomEditListBox& FList;
};
