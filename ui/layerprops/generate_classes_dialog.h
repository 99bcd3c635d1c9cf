// The settings of class generation: the method and the number of classes (for value ranges
// only) and the two colours between which the classes' colours are spread.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class GenerateClassesDialog;
}

class CGenerateClassesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CGenerateClassesDialog(QWidget* parent = nullptr);
    ~CGenerateClassesDialog() override;

    // -1 before exec: no count applies (unique values), method and count are disabled.
    void SetClassCount(int count) { classCount_ = count; }
    int GetClassCount() const { return classCount_; }
    // After OK: 0 equal intervals, any other value equal counts; -1 when no count applies.
    int GetMethodIndex() const { return methodIndex_; }
    // Colour codes after OK.
    int GetStartColor() const { return startColor_; }
    int GetEndColor() const { return endColor_; }

    // The count from 1 to 1000; a text that is no whole number is out of range (the edit's
    // range message).
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::GenerateClassesDialog> ui_;
    int methodIndex_ = 0;
    int startColor_ = 8;
    int endColor_ = 4;
    int classCount_ = 5;
    bool initialised_ = false;
};
