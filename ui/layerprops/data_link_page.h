// The layer's data link on the third page of its property sheet: the data server, the link type
// and, by link type and layer kind, the data source, table and columns the layer's data comes
// from. It also tells the classification page whether the layer can be classified by an attribute.
#pragma once

#include "mapmodel/layers/layer_settings.h"
#include "ui/property_sheet.h"

#include <memory>
#include <string>

class CClassificationPage;
class QLineEdit;
class QPushButton;

namespace Ui {
class DataLinkPage;
}

class CDataLinkPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CDataLinkPage(QWidget* parent = nullptr);
    ~CDataLinkPage() override;

    void SetClassificationPage(CClassificationPage* page) { classificationPage_ = page; }
    void LoadSettings(const LayerDataLink& link);
    void StoreSettings(LayerDataLink& link) const;

    // Read by the classification page.
    int LinkType() const { return link_.linkType; }
    int KeyLink() const { return link_.withTable; }
    const LayerDataLink& Link() const { return link_; }

    void OnFirstShow() override;
    bool OnKillActive() override;

    // The location used where a link names no data server: the one the options name, the
    // built-in one while they name none (an empty text).
    static std::string DefaultServerLocation();
    static void SetDefaultServerLocation(const std::string& location);

private:
    struct TextField {
        QLineEdit* edit;
        std::string LayerDataLink::*member;
    };
    std::vector<TextField> TextFields() const;
    // The buttons that fill a name field from the server's catalogue, each with its chooser kind.
    struct ChooseButton {
        QPushButton* button;
        QLineEdit* edit;
        int kind;
    };
    std::vector<ChooseButton> ChooseButtons() const;
    // Runs the chooser of the kind for the field; the names above it must be filled first.
    void ChooseName(int kind, QLineEdit* edit);
    // The field's text; false, after the message and with the focus on the field, when empty.
    bool RequireField(int messageId, QLineEdit* edit, std::string& member);
    bool TableFieldsOn() const;
    void UpdateFieldStates();
    bool ExchangeAndCheck();
    bool Require(QLineEdit* edit, std::string& member, int titleId, bool required);

    std::unique_ptr<Ui::DataLinkPage> ui_;
    LayerDataLink link_;
    CClassificationPage* classificationPage_ = nullptr;
};
