/*
 * Converts "description|patterns" filter strings to the form Qt's file dialogs take, and makes a
 * file dialog whose completer list closes along with it.
 */
#include "windows/uFileFilters.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

QStringList QtNameFilters(const std::string& Filter, bool DetailsHidden)
{
    const QStringList Parts = QString::fromStdString(Filter).split('|');
    QStringList Result;
    // Parts are read in pairs, so a last description without patterns is dropped:
    // "Text|*.txt;*.log|All" gives just "Text (*.txt *.log)". An empty filter gives an empty list.
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        const QString& Description = Parts[I];
        const QString Joined = Parts[I + 1].split(';', Qt::SkipEmptyParts).join(' ');
        // A description that already ends in its patterns reads as Qt's form.
        if (!DetailsHidden && Description.endsWith('(' + Joined + ')'))
            Result << Description;
        else
            Result << Description + " (" + Joined + ')';
    }
    return Result;
}

QString QtNameFilter(const std::string& Filter)
{
    return QtNameFilters(Filter).join(";;");
}

QFileDialog* NewKeptFileDialog(QWidget* Owner)
{
    auto* Dialog = new QFileDialog(Owner);
    // The dialog is also the context object, so the connection ends with it and the captured
    // pointer cannot outlive it.
    QObject::connect(Dialog, &QDialog::finished, Dialog, [Dialog] {
        for (QCompleter* Completer : Dialog->findChildren<QCompleter*>())
            if (QAbstractItemView* List = Completer->popup())
                List->hide();
    });
    return Dialog;
}
