// CPlaceSearchSheet: the tabbed dialog in which the user chooses a search service of the map, the
// place to look for and the extent to show around it. It always has the named-service page and,
// when the map has a standard service, the standard-service page; the page showing at OK decides
// which search runs. A page whose value fails its checks cannot be left.
#pragma once

#include "ui/property_sheet.h"

#include <vector>

class CAccessEntry;
class CPlaceSearchPage;

class CPlaceSearchSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CPlaceSearchSheet(QWidget* parent = nullptr);

    // The sheet owns its pages.
    void AddPage(CPlaceSearchPage* page);
    // The map's search services in the map's order (not owned).
    void SetServices(const std::vector<const CAccessEntry*>* services) { services_ = services; }
    const std::vector<const CAccessEntry*>& Services() const;

    // The value of the page left last; the service chosen at OK (-1: none); the page shown last.
    double GetValue() const { return value_; }
    void SetValue(double value) { value_ = value; }
    int GetChosenIndex() const { return chosenIndex_; }
    void SetChosenIndex(int index) { chosenIndex_ = index; }
    CPlaceSearchPage* GetActivePage() const;

    void accept() override;

private:
    const std::vector<const CAccessEntry*>* services_ = nullptr;
    double value_ = 0;
    int chosenIndex_ = -1;
};
