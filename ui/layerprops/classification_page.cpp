#include "ui/layerprops/classification_page.h"

#include "mapmodel/classification.h"
#include "mapmodel/layers/map_layer.h"

#include "ui_classification_page.h"

#include <QLocale>

CClassificationPage::CClassificationPage(
    CMapLayer&, bool, const CClassificationList& classifications, int byScale, QWidget* parent)
    : CPropertyPage(parent)
    , ui_(std::make_unique<Ui::ClassificationPage>())
    , classifications_(std::make_unique<CClassificationList>())
    , byScale_(byScale)
{
    ui_->setupUi(this);
    classifications_->Assign(classifications);
    connect(ui_->rangeList, &QComboBox::currentIndexChanged, this, &CClassificationPage::ShowItems);
}

CClassificationPage::~CClassificationPage() = default;

bool CClassificationPage::CheckLinkAllowsClassification(bool)
{
    return true;
}

void CClassificationPage::OnFirstShow()
{
    FillRanges();
}

void CClassificationPage::FillRanges()
{
    const QSignalBlocker quiet(ui_->rangeList);
    ui_->rangeList->clear();
    for (int i = 0; i < classifications_->GetCount(); ++i) {
        double minimum = 0;
        double maximum = 0;
        classifications_->GetAt(i)->GetScaleRange(minimum, maximum);
        ui_->rangeList->addItem(
            tr("1:%1 to 1:%2").arg(locale().toString(minimum, 'f', 0), locale().toString(maximum, 'f', 0)));
    }
    ui_->rangeList->setCurrentIndex(classifications_->GetCount() > 0 ? 0 : -1);
    ShowItems(ui_->rangeList->currentIndex());
}

void CClassificationPage::ShowItems(int rangeIndex)
{
    ui_->itemList->clear();
    const CClassification* classification = classifications_->GetAt(rangeIndex);
    if (!classification) {
        ui_->columnText->clear();
        return;
    }
    ui_->columnText->setText(QString::fromStdString(classification->GetValueColumnName()));
    for (int i = 0; i < classification->GetItemCount(); ++i) {
        std::string label;
        classification->GetItemLabel(*classification->GetItem(i), label);
        ui_->itemList->addItem(QString::fromStdString(label));
    }
}
