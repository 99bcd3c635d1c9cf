// The coordinate-system picker: the groups of the list file in a drop-down list and the systems
// of the chosen group below it; the result is the chosen system's dictionary key. A list file
// that is missing or damaged, or systems the dictionaries do not hold, are said in the dialog;
// such systems cannot be chosen.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "coordsys/coordinate_system_list.h"

namespace Ui {
class CCoordinateSystemPickerDialog;
}

// Reads the list file beside the dictionaries; the text that says what is wrong with it (empty
// when nothing is), the list holding what could be read.
std::string ReadCoordinateSystemListFile(CoordinateSystemList& list);
// The group of the list file to show for a system: the one of that name, or for a name the list
// does not have (a cut name in older settings) the first that holds the key; empty when none.
std::string ListGroupOfSystem(const std::string& key, const std::string& group);

class CCoordinateSystemPickerDialog : public QDialog {
    Q_OBJECT
public:
    // key is preselected where the group shows it; group is the group to open with.
    explicit CCoordinateSystemPickerDialog(
        const std::string& key, const std::string& group = {}, QWidget* parent = nullptr);
    ~CCoordinateSystemPickerDialog() override;

    // Runs the dialog once the three dictionaries can be opened; otherwise says which cannot
    // (kMsgDictionaryCannotBeOpened) and returns Rejected without showing it.
    int exec() override;

    // The key of the chosen system (the current key until one is chosen).
    const std::string& selectedKey() const { return m_key; }
    // The group shown last.
    const std::string& selectedGroup() const { return m_group; }

private:
    void ReadListFile();
    void FillGroups();
    void FillSystems();
    void OnSystemChanged(int row);
    void OnSystemActivated();
    void ShowProblems();

    std::unique_ptr<Ui::CCoordinateSystemPickerDialog> m_ui;
    std::string m_key;
    std::string m_group;
    CoordinateSystemList m_list;
    std::string m_listProblem; // the list file cannot be read, or is damaged or cut
    std::string m_groupProblem; // systems of the shown group that cannot be chosen
    std::vector<std::string> m_keys; // parallel to the rows of the system list
};
