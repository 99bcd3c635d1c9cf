// The one door through which anything is handed to the desktop's program for it: web and mail
// locations are opened; a local file only when it is a plain file that no desktop would run (not
// executable, not a launcher, not a script, by its name, its type or a signature anywhere in its
// first block); any other location only after the user agreed.
// Nothing goes through a shell: the desktop service gets the location as one argument.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QUrl;

enum class ShellTargetKind {
    kWebOrMail, // http, https or mailto
    kPlainFile, // a local file that may be opened
    kUnsafeFile, // a local file that is a program, a launcher, a script or not a regular file
    kOther, // some other location: asked first
    kInvalid, // neither a location nor a file
};

// Whether the first block of a file (the bytes the desktop's type sniffing reads) holds a
// launcher's group or an interpreter line at the start of a line, or names an interpreter.
bool HasProgramSignature(std::string_view firstBlock);

// What the opener would do with the target; url receives what would be launched.
ShellTargetKind ClassifyShellTarget(const std::string& target, QUrl& url);

enum class ShellOpenResult {
    kOpened,
    kRefused, // unsafe or invalid; a message said so
    kDeclined, // the user said no
    kFailed, // the desktop could not open it; no message yet
};

ShellOpenResult OpenWithAssociatedProgram(const std::string& target);

// The launch itself, replaceable so that tests record what would be opened.
class IShellLauncher {
public:
    virtual ~IShellLauncher() = default;
    virtual bool Launch(const QUrl& url) = 0;
};

// Installs a launcher (none: the desktop's) and returns the one it replaces.
IShellLauncher* InstallShellLauncher(IShellLauncher* launcher);
