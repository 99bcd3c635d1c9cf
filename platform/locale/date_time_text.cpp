/*
 * Formats dates and times through QLocale, from a given moment, from separate numbers or from the
 * current clock. The FromParts calls validate their numbers and pass on to the Text calls. A
 * picture given by the caller overrides the flags; otherwise a time uses the locale's long format
 * cut down by them.
 */
#include "platform/locale/date_time_text.h"

#include <QRegularExpression>

namespace {

// The picture letters in Qt's spelling: the time marker t/tt is Qt's A/AP.
QString QtPicture(const char* picture)
{
    QString out;
    for (QChar c : QString::fromUtf8(picture)) {
        // A second t adds nothing once AP is there: h:mm tt becomes h:mm AP.
        if (c == 't')
            out += out.endsWith("AP") ? QString() : QString("AP");
        else
            out += c;
    }
    return out;
}

QString TimePicture(int flags, const QLocale& locale)
{
    QString picture = locale.timeFormat(QLocale::LongFormat);
    // With this flag h:mm:ss AP t turns into H:mm:ss AP t, then loses the marker and the zone to
    // give H:mm:ss.
    if (flags & kTime24Hour) {
        picture.replace("hh", "HH").replace('h', 'H');
        flags |= kTimeNoMarker;
    }
    if (flags & kTimeNoMarker)
        picture.remove(QRegularExpression("\\s*[aA][pP]?")).remove(QRegularExpression("\\s*t+"));
    // Either flag drops the seconds, and the next step may then drop the minutes: h:mm:ss AP, h:mm
    // AP, h AP.
    if (flags & (kTimeNoSeconds | kTimeNoMinutesOrSeconds))
        picture.remove(QRegularExpression("[.:]ss?"));
    if (flags & kTimeNoMinutesOrSeconds)
        picture.remove(QRegularExpression("[.:]mm?"));
    // Zone names are not part of a time of day here.
    return picture.remove(QRegularExpression("\\s*t+")).trimmed();
}

} // namespace

std::string FormatDateText(
    const std::optional<QDateTime>& time, int flags, const char* picture, const QLocale& locale)
{
    QDate date = time ? time->toLocalTime().date() : QDate::currentDate();
    if (!date.isValid())
        return {};
    if (picture)
        return locale.toString(date, QtPicture(picture)).toStdString();
    return locale.toString(date, (flags & kLongDate) ? QLocale::LongFormat : QLocale::ShortFormat)
        .toStdString();
}

std::string FormatDateFromParts(
    int year, int month, int day, int flags, const char* picture, const QLocale& locale)
{
    QDate date(year, month, day);
    if (!date.isValid())
        return {};
    return FormatDateText(QDateTime(date, QTime(0, 0)), flags, picture, locale);
}

std::string FormatTimeText(
    const std::optional<QDateTime>& time, int flags, const char* picture, const QLocale& locale)
{
    QTime clock = time ? time->toLocalTime().time() : QTime::currentTime();
    if (!clock.isValid())
        return {};
    QString format = picture ? QtPicture(picture) : TimePicture(flags, locale);
    return locale.toString(clock, format).toStdString();
}

std::string FormatTimeFromParts(
    int hour, int minute, int second, int flags, const char* picture, const QLocale& locale)
{
    QTime clock(hour, minute, second);
    // QDateTime replaces an invalid time on a valid date with midnight, so an hour of 25 has to be
    // stopped here.
    if (!clock.isValid())
        return {};
    // The date is only a carrier; FormatTimeText reads back the time alone.
    return FormatTimeText(QDateTime(QDate(2000, 1, 1), clock), flags, picture, locale);
}
