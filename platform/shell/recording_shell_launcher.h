// The launcher of tests: it records every location that would have been opened and opens
// nothing. Installed for its lifetime.
#pragma once

#include "platform/shell/shell_opener.h"

#include <string>
#include <vector>

class CRecordingShellLauncher : public IShellLauncher {
public:
    explicit CRecordingShellLauncher(bool succeed = true);
    ~CRecordingShellLauncher() override;
    CRecordingShellLauncher(const CRecordingShellLauncher&) = delete;
    CRecordingShellLauncher& operator=(const CRecordingShellLauncher&) = delete;

    bool Launch(const QUrl& url) override;
    // The locations in their full encoded form, in order.
    const std::vector<std::string>& Launched() const { return launched_; }

private:
    IShellLauncher* previous_;
    bool succeed_;
    std::vector<std::string> launched_;
};
