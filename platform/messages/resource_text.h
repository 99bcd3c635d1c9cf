// The program's message texts by number: one table (res/messages.tsv, compiled in) that every
// layer reads. A number without a text gives an empty text, never an error.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The text of message id, UTF-8; empty when the table has none.
std::string LoadResourceString(int id);

// The template with %1 ... %9 replaced by the arguments in one pass, so that an argument that
// itself holds "%2" stays as it is. A placeholder without an argument becomes empty; "%%" is "%".
std::string FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args);

// LoadResourceString(id) formatted with the arguments.
std::string FormatResourceString(int id, std::initializer_list<std::string_view> args);
