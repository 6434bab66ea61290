// File-dialog filters are written as "description|patterns|description|
// patterns...", patterns separated by ";". Qt's dialogs take one string per
// choice; the description stays exactly as written.
#pragma once

#include <QStringList>

#include <string>

class QFileDialog;
class QWidget;

// One "description (p1 p2 ...)" per pair. A description that already ends in
// its patterns is kept as it is, unless the dialog hides the patterns
// (HideNameFilterDetails): Qt then strips the last parenthesis, so the
// patterns are always appended and the description shows whole.
QStringList QtNameFilters(const std::string& Filter, bool DetailsHidden = false);
// The same choices as one string, joined by ";;".
QString QtNameFilter(const std::string& Filter);

// A file dialog that Owner keeps for the whole run. Its name completer may
// still show its list when the dialog is confirmed; a kept dialog only hides,
// so the list would stay on the screen and swallow the next click.
QFileDialog* NewKeptFileDialog(QWidget* Owner);
