/*
 * Stores each requested location instead of opening it, and answers with the preset result;
 * construction installs it and destruction restores the previous launcher.
 */
#include "platform/shell/recording_shell_launcher.h"

#include <QUrl>

CRecordingShellLauncher::CRecordingShellLauncher(bool succeed)
    : previous_(InstallShellLauncher(this))
    , succeed_(succeed)
{
}

CRecordingShellLauncher::~CRecordingShellLauncher()
{
    InstallShellLauncher(previous_);
}

bool CRecordingShellLauncher::Launch(const QUrl& url)
{
    launched_.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    return succeed_;
}
