/*
 * Decides whether a target text may go to the desktop, and hands it over if so.
 * OpenWithAssociatedProgram has ClassifyShellTarget sort the text into a kind and fill in the url;
 * invalid and unsafe targets end in a message, unknown schemes in a question, and the rest go
 * straight to the launch. Local paths, bare or as file locations, pass through ClassifyFile, which
 * tests permissions, name, detected type and first bytes. The launch uses the installed launcher,
 * a pointer shared by the whole program, or the desktop's when that is null.
 */
#include "platform/shell/shell_opener.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/net/http_location.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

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

// Returns the pointer itself by reference, so that InstallShellLauncher can assign through it. The
// launcher is not owned and must stay alive while it is installed.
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

// The start of a file that the desktop's sniffing reads, and in which we look for signatures
// wherever they stand, not only where the desktop looks for them.
constexpr qint64 kFirstBlockBytes = 4096;

// Group lines that make a file a launcher to the desktop's entry readers.
constexpr std::array<std::string_view, 3> kLauncherGroups
    = {"[Desktop Entry]", "[Desktop Action", "[KDE Desktop Entry]"};
// Interpreters that run a script, with or without its "#!" line.
constexpr std::array<std::string_view, 10> kInterpreters = {"/bin/sh", "/bin/bash", "/bin/dash", "/bin/zsh",
    "/bin/ksh", "/bin/csh", "/bin/tcsh", "/bin/nawk", "/bin/env ", "/bin/env\t"};

bool StartsLikeAProgram(const QString& path)
{
    QFile file(path);
    // A file that cannot be read cannot be cleared, so it counts as a program and is refused.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray block = file.read(kFirstBlockBytes);
    return HasProgramSignature(std::string_view(block.constData(), std::size_t(block.size())));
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
    // Just the part after the last dot counts, in lower case: "setup.txt.SH" gives "sh" and is
    // refused.
    const QString ending = QFileInfo(path).suffix().toLower();
    if (std::any_of(kLauncherEndings.begin(), kLauncherEndings.end(),
            [&](const char* bad) { return ending == QLatin1String(bad); }))
        return false;
    QMimeDatabase types;
    // The default match also weighs the name, the content match ignores it, so a script renamed to
    // "notes.txt" can still be caught by its bytes.
    return !IsProgramType(types.mimeTypeForFile(path, QMimeDatabase::MatchDefault))
        && !IsProgramType(types.mimeTypeForFile(path, QMimeDatabase::MatchContent))
        && !StartsLikeAProgram(path);
}

ShellTargetKind ClassifyFile(const QString& path, QUrl& url)
{
    // Links are resolved before the tests, and the resolved path is also what gets launched: a
    // link "notes.txt" to "run.sh" is judged as "run.sh". A path that does not exist gives an
    // empty string.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return ShellTargetKind::kInvalid;
    url = QUrl::fromLocalFile(canonical);
    return IsPlainFile(canonical) ? ShellTargetKind::kPlainFile : ShellTargetKind::kUnsafeFile;
}

} // namespace

bool HasProgramSignature(std::string_view block)
{
    for (std::size_t start = 0; start < block.size();) {
        std::size_t end = block.find('\n', start);
        if (end == std::string_view::npos)
            end = block.size();
        std::string_view line = block.substr(start, end - start);
        // A blank line gives npos, which the minimum cuts to the line's length, since
        // remove_prefix must not go past the end.
        line.remove_prefix(std::min(line.find_first_not_of(" \t\r"), line.size()));
        if (line.starts_with("#!"))
            return true;
        if (std::any_of(kLauncherGroups.begin(), kLauncherGroups.end(),
                [&](std::string_view group) { return line.starts_with(group); }))
            return true;
        // Steps over the newline. On the last line end is the block's size, so start passes it and
        // the loop ends.
        start = end + 1;
    }
    // Searched in the whole block, not per line, so "/usr/bin/env python" matches through its
    // "/bin/env " part.
    return std::any_of(kInterpreters.begin(), kInterpreters.end(),
        [&](std::string_view interpreter) { return block.find(interpreter) != std::string_view::npos; });
}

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
    // toLocalFile makes a separate string, so ClassifyFile can overwrite url with the canonical
    // location while it still uses the path.
    if (scheme == "file")
        return url.isLocalFile() ? ClassifyFile(url.toLocalFile(), url) : ShellTargetKind::kInvalid;
    // A web location without a host, such as "http:page", falls through to kOther, so the user is
    // asked first.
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
        ShowMessage(kMsgRefusedToOpen, {LocationWithoutCredentials(target)}, MessageButtons::kOk,
            MessageIcon::kExclamation);
        return ShellOpenResult::kRefused;
    case ShellTargetKind::kOther:
        // Anything but an explicit yes declines.
        if (ShowMessage(kMsgAskOpenWithDesktop, {LocationWithoutCredentials(target)}, MessageButtons::kYesNo,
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

// Callers that install for a while must put the returned pointer back in reverse order of
// installing, or a launcher that is already gone could become current again.
IShellLauncher* InstallShellLauncher(IShellLauncher* launcher)
{
    IShellLauncher* previous = Installed();
    Installed() = launcher;
    return previous;
}
