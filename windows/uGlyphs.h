// The small pictures of the main window's actions, drawn in code so that they
// look the same on every desktop, icon theme or none.
#pragma once

#include <QIcon>

enum TGlyph {
    gNew,
    gOpen,
    gSave,
    gClose,
    gExit,
    gCut,
    gCopy,
    gPaste,
    gCascade,
    gTileHorizontal,
    gTileVertical,
    gAbout,
};

QIcon Glyph(TGlyph Kind);
