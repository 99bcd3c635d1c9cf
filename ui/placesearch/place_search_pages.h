// The pages of the place search sheet: the named-service page (a service of the map, a place
// name and the search extent) and the standard-service page (four texts and the extent). Each
// page keeps its own copy of the query; leaving a page takes its fields back with checks.
#pragma once

#include "ui/placesearch/place_search_query.h"
#include "ui/property_sheet.h"

#include <QString>

#include <memory>

class CPlaceSearchSheet;
class QLineEdit;
class QLabel;

namespace Ui {
class CNamedServiceSearchPage;
class CStandardServiceSearchPage;
} // namespace Ui

class CPlaceSearchPage : public CPropertyPage {
    Q_OBJECT

public:
    // The value's range, in the unit of the unit text.
    static constexpr double kLowestValue = 1e-12;
    static constexpr double kHighestValue = 9999999999.99;

    using CPropertyPage::CPropertyPage;

    CPlaceSearchQuery& Query() { return query_; }
    const CPlaceSearchQuery& Query() const { return query_; }
    void SetSheet(CPlaceSearchSheet* sheet) { sheet_ = sheet; }

    // The query into the controls, the first time the page shows.
    void OnFirstShow() override { Load(); }
    // The controls into the query with the checks of the value, then the minimum: false (a
    // message shown, the field focused) keeps the page.
    bool OnKillActive() override;
    virtual void Load() = 0;
    virtual bool Save() = 0;
    // OK pressed while this page shows: the sheet's chosen service.
    virtual void ChooseService() = 0;
    virtual bool IsStandard() const = 0;

protected:
    // The value shown rounded; an OK that leaves its text as loaded keeps the value unrounded.
    void LoadValue(QLineEdit* edit, QLabel* unit);
    bool SaveValue(QLineEdit* edit);
    CPlaceSearchSheet* Sheet() const { return sheet_; }

private:
    CPlaceSearchQuery query_;
    CPlaceSearchSheet* sheet_ = nullptr;
    QString loadedValueText_;
};

class CNamedServiceSearchPage : public CPlaceSearchPage {
    Q_OBJECT

public:
    explicit CNamedServiceSearchPage(QWidget* parent = nullptr);
    ~CNamedServiceSearchPage() override;

    void Load() override;
    bool Save() override;
    void ChooseService() override;
    bool IsStandard() const override { return false; }

private:
    std::unique_ptr<Ui::CNamedServiceSearchPage> ui_;
};

class CStandardServiceSearchPage : public CPlaceSearchPage {
    Q_OBJECT

public:
    explicit CStandardServiceSearchPage(QWidget* parent = nullptr);
    ~CStandardServiceSearchPage() override;

    void Load() override;
    bool Save() override;
    void ChooseService() override;
    bool IsStandard() const override { return true; }

private:
    std::unique_ptr<Ui::CStandardServiceSearchPage> ui_;
};
