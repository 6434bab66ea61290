// File-dialog filters are written as "description|patterns|description|
// patterns...", patterns separated by ";". Qt's dialogs take one string per
// choice; the description stays exactly as written.
#pragma once

#include <QStringList>

#include <string>

// One "description (p1 p2 ...)" per pair; a dialog with HideNameFilterDetails
// shows only the description.
QStringList QtNameFilters(const std::string& Filter);
// The same choices as one string, joined by ";;".
QString QtNameFilter(const std::string& Filter);
