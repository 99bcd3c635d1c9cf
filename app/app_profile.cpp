/*
 * Opens the user's settings store, restricts its file to the owner and converts stored values on
 * reading. Reads check what they find and fall back to the caller's default, so a profile edited
 * by hand cannot bring in a number outside the range asked for.
 */
#include "app/app_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace profile {

std::unique_ptr<QSettings> OpenUserProfile()
{
    return std::make_unique<QSettings>("MapDesk", "MapDesk");
}

void MakePrivate(const QSettings& settings)
{
    const QString name = settings.fileName();
    if (name.isEmpty() || settings.format() == QSettings::InvalidFormat)
        return;
    QDir().mkpath(QFileInfo(name).absolutePath());
    const QByteArray path = QFile::encodeName(name);
    // O_CREAT without O_TRUNC leaves the contents of an existing file alone. O_NOFOLLOW makes the
    // call fail on a symbolic link, so the mode of a link's target is not changed.
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    // The mode given to open counts only for a file it creates; an existing one gets its mode
    // here.
    fchmod(fd, S_IRUSR | S_IWUSR);
    close(fd);
}

int ReadInt(const QSettings& settings, const char* key, int defaultValue, int minimum, int maximum)
{
    QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Parsed as 64 bits so that the range test sees the whole number and the later cast loses
    // nothing.
    qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < minimum || number > maximum)
        return defaultValue;
    return static_cast<int>(number);
}

int ReadFlag(const QSettings& settings, const char* key, int defaultValue)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    return ReadInt(settings, key, defaultValue, kMin, kMax) != 0 ? 1 : 0;
}

std::string ReadText(const QSettings& settings, const char* key, const std::string& defaultValue)
{
    QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',').toStdString();
    return value.toString().toStdString();
}

void WriteInt(QSettings& settings, const char* key, int value)
{
    settings.setValue(key, value);
}

void WriteText(QSettings& settings, const char* key, const std::string& value)
{
    settings.setValue(key, QString::fromStdString(value));
}

} // namespace profile
