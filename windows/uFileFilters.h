// File-dialog filters are written as "description|patterns|description|
// patterns...", patterns separated by ";". Qt's dialogs take one string per
// choice; the description stays exactly as written.
#pragma once

#include <QStringList>

#include <string>

// One "description (p1 p2 ...)" per pair. A description that already ends in
// its patterns is kept as it is, unless the dialog hides the patterns
// (HideNameFilterDetails): Qt then strips the last parenthesis, so the
// patterns are always appended and the description shows whole.
QStringList QtNameFilters(const std::string& Filter, bool DetailsHidden = false);
// The same choices as one string, joined by ";;".
QString QtNameFilter(const std::string& Filter);
