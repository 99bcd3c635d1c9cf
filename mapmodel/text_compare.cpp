/*
 * Compares two UTF-8 texts: byte-identical ones are equal at once, others are converted to QString
 * and compared without regard to case.
 */
#include "mapmodel/text_compare.h"

#include <QString>

bool TextEqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}
