// The application options: one window per map, the home map, the units, maximised map
// windows, the tool bar variant, the pointer's coordinates and the default data server. The
// home map's list offers the maps opened before. OK refuses a default data server that is not
// an http or https location naming a server.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class COptionsDialog;
}

// What the dialog shows and returns.
struct OptionsValues {
    int oneWindowPerMap = 0;
    std::string homeEntry;
    // 0 imperial, 1 metric, -1 none.
    int unitIndex = -1;
    int maximiseWindows = 0;
    int toolbarVariant = 0;
    int coordinateDisplay = 0;
    std::string defaultServer;
};

class COptionsDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit COptionsDialog(QWidget* parent = nullptr);
    ~COptionsDialog() override;

    OptionsValues values;
    // The history list's entries, in its order.
    std::vector<std::string> historyEntries;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::COptionsDialog> ui_;
};
