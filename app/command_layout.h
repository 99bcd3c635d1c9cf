// What the menus and the tool bar hold: every command's text, keys and icon, the menus in
// order and the two tool bar variants. Handlers are attached by whoever owns a command.
#pragma once

#include "app/command_table.h"

#include <vector>

struct MenuSpec {
    QString title;
    std::vector<int> ids; // 0 is a separator
};

const std::vector<CommandSpec>& CommandSpecs();
const std::vector<MenuSpec>& MenuLayout();
// Variant 0: the short bar; any other variant: the bar with the map tools.
std::vector<int> ToolbarLayout(int variant);
