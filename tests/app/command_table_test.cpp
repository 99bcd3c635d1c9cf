/*
 * Tests how a command table decides whether a command may run and who runs it. A command goes to
 * its own handler if it has one, otherwise to the targets the router lists. Enabling is asked of
 * the same party, both when states are updated and when a command is executed, and the outcome
 * shows on the command's action.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

namespace {

CommandSpec Spec(int id, const char* text, bool checkable = false)
{
    CommandSpec spec;
    spec.id = id;
    spec.text = text;
    spec.checkable = checkable;
    return spec;
}

// Answers for a single command id and declines the others by returning false, recording what it
// ran so that the test can tell routing from mere enabling.
class Target : public ICommandTarget {
public:
    int handles = 0;
    bool enabled = true;
    std::vector<int> ran;
    bool OnCommand(int id) override
    {
        if (id != handles)
            return false;
        ran.push_back(id);
        return true;
    }
    bool OnUpdateCommand(int id, CCommandUi& ui) override
    {
        if (id != handles)
            return false;
        ui.Enable(enabled);
        return true;
    }
};

TEST(CommandTable, HandlersEnableHandlersAndRouting)
{
    QObject parent;
    CCommandTable table(&parent);
    int runs = 0;
    bool allowed = true;
    QAction* own = table.Add(
        Spec(1, "&Own"), [&] { ++runs; }, [&](CCommandUi& ui) { ui.Enable(allowed); });
    QAction* orphan = table.Add(Spec(2, "&Orphan"));
    QAction* routed = table.Add(Spec(3, "&Routed"));
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(orphan->isEnabled()); // nobody handles it: shown, disabled
    EXPECT_FALSE(table.Execute(2));

    own->trigger();
    EXPECT_EQ(runs, 1);
    allowed = false;
    // No update of states came between, so the action is still enabled here; Execute asks the
    // enable handler itself, refuses, and leaves the action disabled.
    EXPECT_FALSE(table.Execute(1)); // refused while its enable handler says no
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(own->isEnabled());

    Target target;
    target.handles = 3;
    // Command 3 has no handler of its own, so it can become enabled only through this target.
    table.SetRouter([&] { return std::vector<ICommandTarget*> {&target}; });
    table.UpdateStates();
    EXPECT_TRUE(routed->isEnabled());
    EXPECT_TRUE(table.Execute(3));
    EXPECT_EQ(target.ran, std::vector<int> {3});
    target.enabled = false;
    EXPECT_FALSE(table.Execute(3));
    EXPECT_FALSE(routed->isEnabled());
    EXPECT_FALSE(table.Execute(99));
}

TEST(CommandTable, ChecksAndReplacedHandlers)
{
    QObject parent;
    CCommandTable table(&parent);
    bool on = false;
    table.Add(Spec(5, "&Toggle", true));
    table.SetHandler(
        5, [&] { on = !on; }, [&](CCommandUi& ui) { ui.SetCheck(on); });
    QAction* action = table.Action(5);
    action->trigger();
    // The check mark is set from the variable the handler flips: on is true after the first
    // trigger and false after the second.
    table.UpdateStates({5});
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    table.UpdateStates({5});
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(table.Action(6), nullptr);
    table.SetHandler(6, [] {}); // an unknown id is ignored
}

} // namespace
