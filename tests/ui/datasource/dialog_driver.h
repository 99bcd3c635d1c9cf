// Drives a modal dialog through its widgets: the steps run once the dialog is the active
// modal window (after whatever its opening fetched), then the test reads what exec returned.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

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

} // namespace uitest
