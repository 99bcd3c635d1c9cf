// Drives a modal dialog through its widgets: the steps run once the dialog is the active
// modal window (after whatever its opening fetched), then the test reads what exec returned.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

template <class Widget> Widget* Child(QWidget* dialog, const char* name)
{
    Widget* widget = dialog->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs steps on the next modal window that is not the one given (none: any), polling.
inline void WhenModal(std::function<void(QWidget*)> steps, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, notThis] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == notThis)
            return;
        timer->stop();
        timer->deleteLater();
        steps(modal);
    });
    timer->start();
}

// Once the data-source chooser opens over the window: records its items, then picks the item
// of that text (none or not listed: Cancel).
inline void WhenChooserOpens(const std::string& item, std::vector<std::string>& items, QWidget* over)
{
    WhenModal(
        [&items, item](QWidget* chooser) {
            auto* list = Child<QListWidget>(chooser, "list_1276");
            for (int i = 0; i < list->count(); ++i)
                items.push_back(list->item(i)->text().toStdString());
            auto* buttons = Child<QDialogButtonBox>(chooser, "buttons");
            const QList<QListWidgetItem*> found
                = list->findItems(QString::fromStdString(item), Qt::MatchExactly);
            if (item.empty() || found.isEmpty()) {
                buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            list->setCurrentItem(found.front());
            buttons->button(QDialogButtonBox::Ok)->click();
        },
        over);
}

} // namespace uitest
