/*
 * Joins each command id to a QAction and decides who runs it. A triggered action calls Execute,
 * which asks QueryState first and then offers the command to the routed targets before the table's
 * own handler. UpdateStates carries the same answers to the actions, so what menus show and what
 * Execute permits come from one source.
 */
#include "app/command_table.h"

#include <QFile>

CCommandTable::CCommandTable(QObject* actionParent)
    : actionParent_(actionParent)
{
}

QIcon CCommandTable::IconFor(const QString& name)
{
    if (name.isEmpty())
        return {};
    QString fallback = QStringLiteral(":/icons/%1.svg").arg(name);
    // The bundled SVG is only the fallback; the desktop theme's icon wins when it has one.
    return QIcon::fromTheme(name, QFile::exists(fallback) ? QIcon(fallback) : QIcon());
}

QAction* CCommandTable::Add(const CommandSpec& spec, Handler handler, EnableHandler enable)
{
    auto* action = new QAction(spec.text, actionParent_);
    action->setData(spec.id);
    action->setShortcut(spec.keys);
    action->setIcon(IconFor(spec.iconName));
    action->setStatusTip(spec.statusTip);
    action->setToolTip(QString(spec.text).remove('&'));
    action->setCheckable(spec.checkable);
    int id = spec.id;
    // The lambda keeps a plain pointer to the table, so the table must outlive any triggering of
    // its actions.
    QObject::connect(action, &QAction::triggered, action, [this, id] { Execute(id); });
    entries_[id] = Entry {action, std::move(handler), std::move(enable)};
    // Works only after the entry is stored, as it looks the id up.
    UpdateStates({id});
    return action;
}

void CCommandTable::SetHandler(int id, Handler handler, EnableHandler enable)
{
    auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    found->second.handler = std::move(handler);
    found->second.enable = std::move(enable);
    UpdateStates({id});
}

QAction* CCommandTable::Action(int id) const
{
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second.action;
}

CCommandUi CCommandTable::QueryState(int id)
{
    CCommandUi ui;
    // The first target that answers settles the state, and the table's own handlers are not asked.
    if (router_)
        for (ICommandTarget* target : router_())
            if (target && target->OnUpdateCommand(id, ui))
                return ui;
    auto found = entries_.find(id);
    if (found == entries_.end() || !found->second.handler) {
        ui.Enable(false);
        return ui;
    }
    if (found->second.enable)
        found->second.enable(ui);
    return ui;
}

bool CCommandTable::Execute(int id)
{
    // Asked anew because the action may still show an older state; a refusal also brings the
    // action up to date.
    if (!QueryState(id).IsEnabled()) {
        UpdateStates({id});
        return false;
    }
    if (router_)
        for (ICommandTarget* target : router_())
            if (target && target->OnCommand(id))
                return true;
    auto found = entries_.find(id);
    if (found == entries_.end() || !found->second.handler)
        return false;
    Handler handler = found->second.handler; // the handler may replace itself
    handler();
    return true;
}

void CCommandTable::UpdateStates(const std::vector<int>& ids)
{
    auto update = [this](int id, Entry& entry) {
        CCommandUi ui = QueryState(id);
        entry.action->setEnabled(ui.IsEnabled());
        if (ui.Checked()) {
            // Comes first because Qt ignores setChecked on an action that is not checkable.
            // Setting the check emits toggled, not triggered, so no command runs.
            entry.action->setCheckable(true);
            entry.action->setChecked(*ui.Checked());
        } else if (entry.action->isCheckable()) {
            entry.action->setChecked(false);
        }
    };
    if (ids.empty()) {
        for (auto& [id, entry] : entries_)
            update(id, entry);
        return;
    }
    for (int id : ids) {
        auto found = entries_.find(id);
        if (found != entries_.end())
            update(id, found->second);
    }
}
