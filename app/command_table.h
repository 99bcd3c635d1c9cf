// The program's commands as one table: each id has its action (text, keys, icon), the handler
// that runs it and the enable handler that says whether it can run now. Menus and tool bars show
// the actions. Before the table's own handlers, the routed targets (the active map window's view,
// document and frame) may take a command. A command that nobody handles stays visible but
// disabled.
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What an enable handler says about a command.
class CCommandUi {
public:
    void Enable(bool enabled = true) { enabled_ = enabled; }
    void SetCheck(bool checked) { checked_ = checked; }
    bool IsEnabled() const { return enabled_; }
    const std::optional<bool>& Checked() const { return checked_; }

private:
    bool enabled_ = true;
    std::optional<bool> checked_;
};

// A window or document that handles some commands itself.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // True when the target ran the command.
    virtual bool OnCommand(int id) = 0;
    // True when the target answered for the command.
    virtual bool OnUpdateCommand(int id, CCommandUi& ui) = 0;
};

struct CommandSpec {
    int id = 0;
    QString text;
    QKeySequence keys;
    QString iconName; // freedesktop name; our SVG of the same name when the theme has none
    QString statusTip;
    bool checkable = false;
};

class CCommandTable {
public:
    using Handler = std::function<void()>;
    using EnableHandler = std::function<void(CCommandUi&)>;
    using Router = std::function<std::vector<ICommandTarget*>()>;

    explicit CCommandTable(QObject* actionParent);

    // Adds a command; its action triggers Execute(id).
    QAction* Add(const CommandSpec& spec, Handler handler = {}, EnableHandler enable = {});
    // Sets or replaces the handlers of a command already added.
    void SetHandler(int id, Handler handler, EnableHandler enable = {});
    void SetRouter(Router router) { router_ = std::move(router); }

    QAction* Action(int id) const;
    bool Contains(int id) const { return entries_.count(id) != 0; }

    // Runs the command; false when nobody handles it or it is disabled.
    bool Execute(int id);
    // Asks the enable handlers of the commands (all when empty) and sets their actions.
    void UpdateStates(const std::vector<int>& ids = {});
    // The state the enable handlers give, without touching the action.
    CCommandUi QueryState(int id);

    static QIcon IconFor(const QString& name);

private:
    struct Entry {
        QAction* action = nullptr;
        Handler handler;
        EnableHandler enable;
    };

    QObject* actionParent_;
    std::map<int, Entry> entries_;
    Router router_;
};
