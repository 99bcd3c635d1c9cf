// The map password page: the password typed twice, never shown; both empty means no password.
// The password is kept as the map file stores it, so it must fit the stored code page and 32
// characters (a longer one handed in may stay as it is).
#pragma once

#include "ui/mapprops/map_properties_page.h"

#include <memory>
#include <string>

namespace Ui {
class CMapPasswordPage;
}

class CMapPasswordPage : public CMapPropertiesPage {
    Q_OBJECT

public:
    static constexpr int kMaximumLength = 32;

    explicit CMapPasswordPage(QWidget* parent = nullptr);
    ~CMapPasswordPage() override;

    // Set by the caller to the map's password; read back after OK.
    std::string password;
    std::string confirmation;

    void OnInitDialog() override;
    bool OnKillActive() override;

private:
    std::unique_ptr<Ui::CMapPasswordPage> ui_;
    std::string handedIn_;
};
