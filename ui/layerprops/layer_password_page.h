// The layer's password page: the password sent with the layer's data requests, typed twice, and
// whether the user is asked for a user name and password for the layer's data.
#pragma once

#include "ui/property_sheet.h"

#include <memory>
#include <string>

struct LayerSettings;

namespace Ui {
class LayerPasswordPage;
}

class CLayerPasswordPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CLayerPasswordPage(QWidget* parent = nullptr);
    ~CLayerPasswordPage() override;

    void LoadFromRecord(const LayerSettings& settings);
    void SaveToRecord(LayerSettings& settings) const;

    void OnFirstShow() override;
    bool OnKillActive() override;

private:
    std::unique_ptr<Ui::LayerPasswordPage> ui_;
    std::string confirmation_;
    int askForCredentials_ = 0;
    std::string password_;
};
