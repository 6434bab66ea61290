#include "windows/uFileFilters.h"

QStringList QtNameFilters(const std::string& Filter)
{
    const QStringList Parts = QString::fromStdString(Filter).split('|');
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        const QStringList Patterns = Parts[I + 1].split(';', Qt::SkipEmptyParts);
        Result.append(QString("%1 (%2)").arg(Parts[I], Patterns.join(' ')));
    }
    return Result;
}
