// The class part of the item style dialogs: the value range (value ranges) or the value (unique
// values) a class stands for and its label, laid out by the classification's kind, and checked
// by the value column's type when the dialog is confirmed.
#pragma once

#include <QGroupBox>

#include <memory>

struct ClassItemValueFields;

namespace Ui {
class ClassValueFrame;
}

class CClassValueFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CClassValueFrame(QWidget* parent = nullptr);
    ~CClassValueFrame() override;

    // Lays the frame out for the fields' kind and shows them; an empty label of a classified
    // item shows the label its values make.
    void Load(ClassItemValueFields& fields);
    // The label, then the values by type (kind 1: low not above high); false after the message,
    // with the focus on the field at fault.
    bool Save(ClassItemValueFields& fields);

private:
    std::unique_ptr<Ui::ClassValueFrame> ui_;
};
