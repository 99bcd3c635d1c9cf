// The map model's questions answered for a program without a user (mapinfo, maprender): the one
// password given on the command line, no second try, every other question answered no, and
// every message printed.
#pragma once

#include "mapmodel/map_data_messages.h"

#include <cstdio>
#include <string>

class CommandLineAnswers : public IMapMessages {
public:
    CommandLineAnswers(std::string program, std::string password)
        : program_(std::move(program))
        , password_(std::move(password))
    {
    }

    int Show(int, const std::string& text, Buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", program_.c_str(), text.c_str());
        return kAnswerCancel;
    }
    int AskPassword(std::string& text) override
    {
        text = password_;
        return password_.empty() ? kAnswerCancel : kAnswerOk;
    }

private:
    std::string program_;
    std::string password_;
};
