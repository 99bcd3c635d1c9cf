// The choice of an imported picture and its name: the pictures of a library of imports, each
// shown in a preview when chosen; the typed name must be given, fit the library's records and be
// new in the layer's library under the prefix.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class CSymbolDefinition;
class CSymbolLibrary;

namespace Ui {
class SymbolNameDialog;
}

class CSymbolNameDialog : public QDialog {
    Q_OBJECT
public:
    // The part of the preview's shorter side that the sample fills.
    static constexpr double kSampleFraction = 0.8;

    CSymbolNameDialog(CSymbolLibrary& source, CSymbolLibrary& layerLibrary, const std::string& prefix,
        QWidget* parent = nullptr);
    ~CSymbolNameDialog() override;

    // After OK: the chosen picture, named with the typed name; none when the source had none.
    CSymbolDefinition* ChosenPicture() const { return chosen_; }
    const std::string& Name() const { return name_; }
    float SampleScale() const { return sampleScale_; }

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSelchangeName(int index);
    float MeasureSampleScale() const;

    std::unique_ptr<Ui::SymbolNameDialog> ui_;
    CSymbolLibrary& layerLibrary_;
    std::string prefix_;
    std::string name_;
    CSymbolDefinition* chosen_ = nullptr;
    float sampleScale_ = 0.01f;
};
