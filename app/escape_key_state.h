// Whether Escape is held down, for the cancel test of long operations. Qt has no asynchronous
// key state, so an application-wide event filter follows Escape's presses and releases (auto
// repeats ignored) and forgets a held key when the program loses the keyboard. Tests drive it
// with key events or replace it by their own IKeyState.
#pragma once

#include <QObject>

class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool IsEscapeDown() const = 0;
};

class CEscapeKeyTracker : public QObject, public IKeyState {
    Q_OBJECT
public:
    // Installs itself on the application.
    CEscapeKeyTracker();
    ~CEscapeKeyTracker() override;

    bool IsEscapeDown() const override { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool down_ = false;
};
