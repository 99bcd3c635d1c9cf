/*
 * Moves the search query between the record each page holds and its controls, and picks the
 * service at OK. Load fills the controls when a page first shows; OnKillActive calls Save, checks
 * the minimum and hands the value to the sheet. The sheet's accept then calls ChooseService, which
 * stores the index of a matching service in the sheet, or -1. The pages differ in their fields and
 * in how they match a service, while the extent value goes through the shared LoadValue and
 * SaveValue.
 */
#include "ui/placesearch/place_search_pages.h"

#include "mapmodel/access_entry.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/text/number_text.h"
#include "ui/placesearch/place_search_sheet.h"
#include "ui/typed_field_exchange.h"

#include "ui_named_service_search_page.h"
#include "ui_standard_service_search_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

namespace {

// The value is shown to thousandths of its unit (a metre of the larger units), more finely only
// where it is smaller than that.
constexpr int kValueDecimals = 3;

std::string ToText(const QString& text)
{
    return text.toStdString();
}

// A bound of the range message, in the user's locale, not grouped.
std::string BoundText(double bound, int decimals)
{
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(bound, 'f', decimals).toStdString();
}

// The decimals the value is shown with: those of its rounded form without trailing zeros.
int ShownDecimals(double value)
{
    // At least three decimals go into the rounding, more when DecimalPlacesForValue asks for them:
    // a result of 2 gives 3, a result of 5 gives 5.
    return DecimalsOfRoundedValue(value, std::max(kValueDecimals, DecimalPlacesForValue(value)));
}

void FocusField(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}

// Returns a position in the sheet's service list, not in the combo box, which leaves out unnamed
// services. A null name matches any service of the kind; among duplicate names the first wins.
int FirstServiceOfKind(const CPlaceSearchSheet* sheet, int kind, const std::string* name)
{
    if (!sheet)
        return -1;
    const auto& services = sheet->Services();
    for (std::size_t i = 0; i < services.size(); ++i)
        if (services[i]->GetKind() == kind && (!name || services[i]->GetName() == *name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool CPlaceSearchPage::OnKillActive()
{
    // Save has to come first, since the minimum is compared with the value it reads from the
    // field. A value equal to the minimum passes: with a minimum of 10, 10 is accepted and 9.9
    // refused.
    if (!Save())
        return false;
    if (query_.minimum > query_.value) {
        CNumberFormatter formatter;
        const std::string minimum
            = formatter.FormatWithDigits(query_.minimum, DecimalPlacesForValue(query_.minimum));
        ShowMessage(kMsgBelowMinimumAmount, {minimum, query_.unitText});
        return false;
    }
    if (sheet_)
        sheet_->SetValue(query_.value);
    return true;
}

void CPlaceSearchPage::LoadValue(QLineEdit* edit, QLabel* unit)
{
    unit->setText(QString::fromStdString(query_.unitText));
    LoadNumberField(*edit, query_.value, ShownDecimals(query_.value), true);
    // Read back from the control, because SaveValue compares this text with the control's text to
    // see whether the user edited it.
    loadedValueText_ = edit->text();
}

bool CPlaceSearchPage::SaveValue(QLineEdit* edit)
{
    // Untouched, the field stands for the value it was loaded with, not for its rounded text.
    if (edit->text() == loadedValueText_)
        return true;
    // A local copy, so that a field that cannot be read or lies out of range leaves query_.value
    // as it was.
    double value = query_.value;
    if (!SaveNumberField(*edit, value))
        return false;
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(value >= kLowestValue && value <= kHighestValue)) {
        ShowMessage(kMsgNumberRange, {BoundText(kLowestValue, 12), BoundText(kHighestValue, 2)});
        FocusField(edit);
        return false;
    }
    query_.value = value;
    return true;
}

CNamedServiceSearchPage::CNamedServiceSearchPage(QWidget* parent)
    : CPlaceSearchPage(parent)
    , ui_(std::make_unique<Ui::CNamedServiceSearchPage>())
{
    ui_->setupUi(this);
}

CNamedServiceSearchPage::~CNamedServiceSearchPage() = default;

void CNamedServiceSearchPage::Load()
{
    ui_->serviceCombo->clear();
    if (Sheet())
        for (const CAccessEntry* service : Sheet()->Services())
            if (!service->GetName().empty())
                ui_->serviceCombo->addItem(QString::fromStdString(service->GetName()));
    const int remembered = ui_->serviceCombo->findText(QString::fromStdString(Query().serviceName));
    // With no remembered match the first entry is chosen; an empty list gets -1, no selection.
    ui_->serviceCombo->setCurrentIndex(remembered >= 0 ? remembered : (ui_->serviceCombo->count() ? 0 : -1));
    ui_->searchEdit->setText(QString::fromStdString(Query().searchText));
    LoadValue(ui_->valueEdit, ui_->unitLabel);
    ui_->serviceCombo->setFocus();
}

bool CNamedServiceSearchPage::Save()
{
    Query().serviceName = ToText(ui_->serviceCombo->currentText());
    Query().searchText = ToText(ui_->searchEdit->text());
    return SaveValue(ui_->valueEdit);
}

void CNamedServiceSearchPage::ChooseService()
{
    // In accept this follows an OnKillActive that has passed, so the result is not needed; what
    // counts here is the service name, the key of the lookup below.
    Save();
    if (Sheet())
        Sheet()->SetChosenIndex(FirstServiceOfKind(Sheet(), CAccessEntry::kNamed, &Query().serviceName));
}

CStandardServiceSearchPage::CStandardServiceSearchPage(QWidget* parent)
    : CPlaceSearchPage(parent)
    , ui_(std::make_unique<Ui::CStandardServiceSearchPage>())
{
    ui_->setupUi(this);
}

CStandardServiceSearchPage::~CStandardServiceSearchPage() = default;

void CStandardServiceSearchPage::Load()
{
    // The order fixes what each index of queryTexts means; Save and StandardQuery rely on the same
    // order.
    QLineEdit* const edits[4] = {ui_->placeEdit, ui_->countryEdit, ui_->regionEdit, ui_->lineEdit};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(QString::fromStdString(Query().queryTexts[i]));
    LoadValue(ui_->valueEdit, ui_->unitLabel);
}

bool CStandardServiceSearchPage::Save()
{
    QLineEdit* const edits[4] = {ui_->placeEdit, ui_->countryEdit, ui_->regionEdit, ui_->lineEdit};
    for (int i = 0; i < 4; ++i)
        Query().queryTexts[i] = ToText(edits[i]->text());
    return SaveValue(ui_->valueEdit);
}

void CStandardServiceSearchPage::ChooseService()
{
    if (Sheet())
        Sheet()->SetChosenIndex(FirstServiceOfKind(Sheet(), CAccessEntry::kStandard, nullptr));
}
