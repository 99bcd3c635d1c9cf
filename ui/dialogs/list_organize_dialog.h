// The favourites organiser: the favourites by name; the selected ones can be deleted, and OK
// renumbers the rest from 1 without gaps. Without a store the list stays empty and OK changes
// nothing.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>

class IFavouriteStore;

namespace Ui {
class CListOrganizeDialog;
}

class CListOrganizeDialog : public CSmallDialog {
    Q_OBJECT

public:
    // At most this many rows go at one press of Delete.
    static constexpr int kDeleteLimit = 100;

    explicit CListOrganizeDialog(IFavouriteStore* store, QWidget* parent = nullptr);
    ~CListOrganizeDialog() override;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    void UpdateButtons();
    void OnDelete();

    IFavouriteStore* store_;
    std::unique_ptr<Ui::CListOrganizeDialog> ui_;
};
