/*
 * Paints the program's small icons in code, so no image files are needed. Glyph prepares a
 * transparent 16 x 16 pixmap, Draw picks the shapes for the requested kind, and Sheet and Window
 * supply the page and window outlines that several icons share. Coordinates are pixels in that
 * square, and later shapes cover earlier ones.
 */
#include "windows/uGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor Ink(40, 40, 40);
const QColor Paper(250, 250, 250);
const QColor Folder(222, 178, 70);
const QColor Blue(50, 100, 190);
const QColor Red(190, 45, 45);

// The outline adds one pixel to the width and height: QRect(3, 1, 9, 13) covers columns 3 to 12
// and rows 1 to 14. The pen and brush stay set for the caller, and gNew draws its lines with that
// pen.
void Sheet(QPainter& P, const QRect& R)
{
    P.setPen(Ink);
    P.setBrush(Paper);
    P.drawRect(R);
}

void Window(QPainter& P, const QRect& R)
{
    Sheet(P, R);
    // The title band fits between the side outlines: for x 1 and width 13 these are columns 1 and
    // 14, and the band fills the 12 columns from 2 to 13.
    P.fillRect(R.x() + 1, R.y() + 1, R.width() - 1, 2, Blue);
}

void Draw(QPainter& P, TGlyph Kind)
{
    switch (Kind) {
    case gNew:
        Sheet(P, QRect(3, 1, 9, 13));
        P.drawLine(5, 5, 10, 5);
        P.drawLine(5, 8, 10, 8);
        break;
    case gOpen:
        P.setPen(Ink);
        P.setBrush(Folder);
        P.drawPolygon(QPolygon(
            {QPoint(1, 4), QPoint(6, 4), QPoint(7, 5), QPoint(13, 5), QPoint(13, 13), QPoint(1, 13)}));
        P.setBrush(Folder.lighter(120));
        // The front flap comes second so that it hides the lower part of the folder's back.
        P.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 13), QPoint(1, 13)}));
        break;
    case gSave:
        P.setPen(Ink);
        P.setBrush(Blue);
        P.drawRect(1, 1, 13, 13);
        P.setBrush(Paper);
        P.drawRect(4, 1, 7, 5);
        P.fillRect(4, 9, 8, 5, Paper.darker(110));
        break;
    case gClose:
        Window(P, QRect(1, 2, 13, 11));
        P.setPen(QPen(Red, 2));
        P.drawLine(5, 6, 10, 11);
        P.drawLine(10, 6, 5, 11);
        break;
    case gExit:
        P.setPen(Ink);
        P.setBrush(Folder.darker(130));
        P.drawRect(2, 1, 8, 13);
        P.setPen(QPen(Red, 2));
        P.drawLine(8, 8, 14, 8);
        P.drawLine(12, 6, 14, 8);
        P.drawLine(12, 10, 14, 8);
        break;
    case gCut:
        P.setPen(QPen(Ink, 1));
        P.drawLine(5, 1, 10, 10);
        P.drawLine(10, 1, 5, 10);
        // Without this, a brush set earlier would fill the rings.
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(Red, 1.5));
        P.drawEllipse(QPointF(4, 12), 2.5, 2.5);
        P.drawEllipse(QPointF(11, 12), 2.5, 2.5);
        break;
    case gCopy:
        Sheet(P, QRect(1, 1, 8, 10));
        Sheet(P, QRect(6, 4, 8, 10));
        break;
    case gPaste:
        P.setPen(Ink);
        P.setBrush(Folder.darker(110));
        P.drawRect(1, 2, 10, 12);
        P.fillRect(4, 1, 5, 3, Ink);
        Sheet(P, QRect(6, 6, 8, 9));
        break;
    case gCascade:
        Window(P, QRect(1, 1, 9, 8));
        Window(P, QRect(3, 4, 9, 8));
        // Each window is 2 right and 3 down from the one before; this one ends in row 7 + 8 = 15,
        // the last of the pixmap, so there is no room for a further step down.
        Window(P, QRect(5, 7, 9, 8));
        break;
    case gTileHorizontal:
        Window(P, QRect(1, 1, 13, 6));
        Window(P, QRect(1, 8, 13, 6));
        break;
    case gTileVertical:
        Window(P, QRect(1, 1, 6, 13));
        Window(P, QRect(8, 1, 6, 13));
        break;
    case gAbout: {
        P.setPen(Ink);
        P.setBrush(Blue);
        P.drawEllipse(1, 1, 13, 13);
        P.setPen(QPen(Paper, 2));
        P.drawLine(8, 7, 8, 12);
        P.drawPoint(8, 4);
        break;
    }
    }
}

} // namespace

QIcon Glyph(TGlyph Kind)
{
    QPixmap Pixmap(16, 16);
    // A new pixmap has undefined content until it is filled.
    Pixmap.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the icon.
        QPainter P(&Pixmap);
        // Smoothing is for the two glyphs with circles; in the others it would blur the one-pixel
        // outlines.
        P.setRenderHint(QPainter::Antialiasing, Kind == gCut || Kind == gAbout);
        Draw(P, Kind);
    }
    return QIcon(Pixmap);
}
