#include "platform/shell/shell_opener.h"

#include "platform/messages/message_sink.h"
#include "platform/net/http_location.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace {

constexpr int kAskOther = 62430;
constexpr int kRefusedFile = 62431;

// Endings of files that desktops run or install rather than show.
constexpr std::array<const char*, 24> kLauncherEndings
    = {"desktop", "directory", "kdelnk", "sh", "bash", "csh", "zsh", "run", "bin", "appimage", "exe", "com",
        "bat", "cmd", "msi", "jar", "py", "pl", "rb", "deb", "rpm", "flatpakref", "flatpak", "snap"};

// Content types whose files are programs, launchers or scripts, whatever their name says.
constexpr std::array<const char*, 10> kProgramTypes
    = {"application/x-desktop", "application/x-executable", "application/x-sharedlib",
        "application/x-shellscript", "application/x-ms-dos-executable", "application/x-msdownload",
        "application/vnd.appimage", "application/java-archive", "application/x-deb", "application/x-rpm"};

struct DesktopLauncher : IShellLauncher {
    bool Launch(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

IShellLauncher*& Installed()
{
    static IShellLauncher* launcher = nullptr;
    return launcher;
}

IShellLauncher& CurrentLauncher()
{
    static DesktopLauncher desktop;
    IShellLauncher* launcher = Installed();
    return launcher ? *launcher : desktop;
}

bool IsProgramType(const QMimeType& type)
{
    return std::any_of(kProgramTypes.begin(), kProgramTypes.end(),
        [&](const char* name) { return type.name() == name || type.inherits(name); });
}

// A regular file without execute permission whose name and content are no program's.
bool IsPlainFile(const QString& path)
{
    struct stat status = {};
    if (stat(path.toLocal8Bit().constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return false;
    const QString ending = QFileInfo(path).suffix().toLower();
    if (std::any_of(kLauncherEndings.begin(), kLauncherEndings.end(),
            [&](const char* bad) { return ending == QLatin1String(bad); }))
        return false;
    QMimeDatabase types;
    return !IsProgramType(types.mimeTypeForFile(path, QMimeDatabase::MatchDefault))
        && !IsProgramType(types.mimeTypeForFile(path, QMimeDatabase::MatchContent));
}

ShellTargetKind ClassifyFile(const QString& path, QUrl& url)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return ShellTargetKind::kInvalid;
    url = QUrl::fromLocalFile(canonical);
    return IsPlainFile(canonical) ? ShellTargetKind::kPlainFile : ShellTargetKind::kUnsafeFile;
}

} // namespace

ShellTargetKind ClassifyShellTarget(const std::string& target, QUrl& url)
{
    const QString text = QString::fromStdString(target).trimmed();
    if (text.isEmpty())
        return ShellTargetKind::kInvalid;
    if (text.startsWith('/'))
        return ClassifyFile(text, url);
    url = QUrl(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return ShellTargetKind::kInvalid;
    const QString scheme = url.scheme().toLower();
    if (scheme == "file")
        return url.isLocalFile() ? ClassifyFile(url.toLocalFile(), url) : ShellTargetKind::kInvalid;
    if ((scheme == "http" || scheme == "https") && !url.host().isEmpty())
        return ShellTargetKind::kWebOrMail;
    if (scheme == "mailto" && !url.path().isEmpty())
        return ShellTargetKind::kWebOrMail;
    return ShellTargetKind::kOther;
}

ShellOpenResult OpenWithAssociatedProgram(const std::string& target)
{
    QUrl url;
    switch (ClassifyShellTarget(target, url)) {
    case ShellTargetKind::kInvalid:
    case ShellTargetKind::kUnsafeFile:
        ShowMessage(kRefusedFile, {LocationWithoutCredentials(target)}, MessageButtons::kOk,
            MessageIcon::kExclamation);
        return ShellOpenResult::kRefused;
    case ShellTargetKind::kOther:
        if (ShowMessage(kAskOther, {LocationWithoutCredentials(target)}, MessageButtons::kYesNo,
                MessageIcon::kQuestion)
            != kAnswerYes)
            return ShellOpenResult::kDeclined;
        break;
    case ShellTargetKind::kWebOrMail:
    case ShellTargetKind::kPlainFile:
        break;
    }
    return CurrentLauncher().Launch(url) ? ShellOpenResult::kOpened : ShellOpenResult::kFailed;
}

IShellLauncher* InstallShellLauncher(IShellLauncher* launcher)
{
    IShellLauncher* previous = Installed();
    Installed() = launcher;
    return previous;
}
