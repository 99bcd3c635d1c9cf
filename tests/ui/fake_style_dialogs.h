// Style dialogs with scripted answers, for the tests of the pages that open them: each run lets
// the test's edit function change the fields, then answers with the next answer (1, OK, when
// none is left).
#pragma once

#include "ui/itemstyle/style_dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fakes {

class FakeStyleDialogs : public IStyleDialogs {
public:
    int RunAreaStyleDialog(AreaStyleDialogFields& f) override { return Edit(editArea, f, "area style"); }
    int RunLineStyleDialog(LineStyleDialogFields& f) override { return Edit(editLine, f, "line style"); }
    int RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& f) override
    {
        return Edit(editPicture, f, "picture symbol style");
    }
    int RunSymbolStyleDialog(SymbolStyleDialogFields& f) override
    {
        return Edit(editSymbol, f, "symbol style");
    }
    int RunAreaLabelStyleDialog(LabelStyleDialogFields& f) override
    {
        return Edit(editLabel, f, "area label style");
    }
    int RunPictureLabelStyleDialog(LabelStyleDialogFields& f) override
    {
        return Edit(editLabel, f, "picture label style");
    }
    int RunLineLabelStyleDialog(LabelStyleDialogFields& f) override
    {
        return Edit(editLabel, f, "line label style");
    }

    std::deque<int> answers;
    std::vector<std::string> shown;
    std::function<void(AreaStyleDialogFields&)> editArea;
    std::function<void(LineStyleDialogFields&)> editLine;
    std::function<void(PictureSymbolStyleDialogFields&)> editPicture;
    std::function<void(SymbolStyleDialogFields&)> editSymbol;
    std::function<void(LabelStyleDialogFields&)> editLabel;

private:
    template <class Fields>
    int Edit(const std::function<void(Fields&)>& edit, Fields& fields, const char* dialog)
    {
        if (edit)
            edit(fields);
        shown.push_back(dialog);
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace fakes
