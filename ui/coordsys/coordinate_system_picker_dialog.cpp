/*
 * Lets the user choose a coordinate system from a grouped list file, offering for choice just
 * those systems the dictionaries hold. The constructor reads the list and fills the groups;
 * choosing a group refills the systems, and choosing a system stores its key and enables OK. Row
 * numbers tie the widgets to the data: a combo index is an index into m_list.groups, and a list
 * row is an index into m_keys. Problems of the list file and of the current group are kept apart
 * and shown together.
 */
#include "ui/coordsys/coordinate_system_picker_dialog.h"

#include <QFile>
#include <QListWidgetItem>
#include <QPushButton>

#include <cstdio>

#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_lookup.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui_coordinate_system_picker_dialog.h"

namespace {

// Systems named one by one in the note on those that cannot be chosen; the rest are counted.
constexpr int kNamedMissingSystems = 5;

QString ListFilePath()
{
    return QString::fromStdString(DictionaryDirectory() + kCoordinateSystemListName);
}

// The first of the three dictionary files that cannot be opened for reading; empty when all can.
std::string UnopenableDictionary()
{
    for (const char* name :
        {kCoordinateSystemDictionaryName, kEllipsoidDictionaryName, kDatumDictionaryName}) {
        const std::string path = DictionaryDirectory() + name;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            return path;
        }
        std::fclose(file);
    }
    return {};
}

// An entry without a key counts as not held and is not looked up.
bool DictionaryHolds(const std::string& key)
{
    return !key.empty() && FindCoordinateSystemRecord(key.c_str()) != nullptr;
}

} // namespace

// Key and group are the preselection at first and then follow the user's choices as they are made,
// not on acceptance. The list must be read before FillGroups, which relies on it.
CCoordinateSystemPickerDialog::CCoordinateSystemPickerDialog(
    const std::string& key, const std::string& group, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CCoordinateSystemPickerDialog>())
    , m_key(key)
    , m_group(group)
{
    m_ui->setupUi(this);
    connect(m_ui->groupCombo, &QComboBox::currentIndexChanged, this, [this] { FillSystems(); });
    connect(m_ui->systemList, &QListWidget::currentRowChanged, this,
        &CCoordinateSystemPickerDialog::OnSystemChanged);
    connect(m_ui->systemList, &QListWidget::itemDoubleClicked, this,
        &CCoordinateSystemPickerDialog::OnSystemActivated);
    ReadListFile();
    FillGroups();
}

CCoordinateSystemPickerDialog::~CCoordinateSystemPickerDialog() = default;

// Without the dictionaries no system could be looked up, so the dialog reports the first file that
// fails and returns Rejected without appearing.
int CCoordinateSystemPickerDialog::exec()
{
    const std::string missing = UnopenableDictionary();
    if (!missing.empty()) {
        ShowMessage(kMsgDictionaryCannotBeOpened, {missing}, MessageButtons::kOk, MessageIcon::kExclamation);
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CCoordinateSystemPickerDialog::ReadListFile()
{
    m_listProblem = ReadCoordinateSystemListFile(m_list);
}

// Returns the problem as a message for the user, or an empty string. A message does not always
// mean an unusable list: after a cut the groups that were read remain in it and can be chosen
// from.
std::string ReadCoordinateSystemListFile(CoordinateSystemList& list)
{
    // Emptied first, so that a file that cannot be opened does not leave the caller with earlier
    // groups.
    list = {};
    QFile file(ListFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return CCoordinateSystemPickerDialog::tr(
            "The list of coordinate systems %1 cannot be read: %2. No coordinate system can be chosen.")
            .arg(file.fileName(), file.errorString())
            .toStdString();
    // One byte more than the limit is asked for, so that a file that is too large reaches the
    // parser longer than the limit instead of looking like one that just fits.
    const QByteArray bytes = file.read(static_cast<qint64>(kLargestListFile) + 1);
    std::string error;
    if (!ParseCoordinateSystemList({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())},
            list, error))
        return CCoordinateSystemPickerDialog::tr(
            "The list of coordinate systems %1 is damaged (%2). No coordinate system can be chosen.")
            .arg(file.fileName(), QString::fromStdString(error))
            .toStdString();
    if (list.groups.empty())
        return CCoordinateSystemPickerDialog::tr("The list of coordinate systems %1 holds no groups.")
            .arg(file.fileName())
            .toStdString();
    if (list.cut)
        return CCoordinateSystemPickerDialog::tr(
            "The list of coordinate systems %1 holds more than can be shown: the last groups or "
            "systems are left out.")
            .arg(file.fileName())
            .toStdString();
    return {};
}

std::string ListGroupOfSystem(const std::string& key, const std::string& group)
{
    CoordinateSystemList list;
    // The message is dropped here; if no group is found in what was read, the result is an empty
    // name.
    ReadCoordinateSystemListFile(list);
    const std::optional<std::size_t> found = GroupForSystem(list, key, group);
    return found ? list.groups[*found].name : std::string();
}

// The groups in file order; the last one named as the group is opened, or for a name the list
// does not have the first that holds the key, else the first.
void CCoordinateSystemPickerDialog::FillGroups()
{
    const int opened = static_cast<int>(GroupForSystem(m_list, m_key, m_group).value_or(0));
    {
        // Adding the first item to an empty combo box makes it current, which would run
        // FillSystems in the middle of the filling. With signals blocked it runs once, by the call
        // below.
        const QSignalBlocker blocker(m_ui->groupCombo);
        for (const CoordinateSystemListGroup& group : m_list.groups)
            m_ui->groupCombo->addItem(QString::fromStdString(group.name));
        m_ui->groupCombo->setCurrentIndex(m_list.groups.empty() ? -1 : opened);
    }
    // This overwrites m_group with the name of the group opened but leaves m_key alone, so the
    // search below still looks for the key given to the constructor.
    FillSystems();
    int found = -1;
    // The search runs to the end, so of several enabled rows with the same key the last is taken:
    // for keys A, B, A and the key A that is row 2.
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == m_key
            && (m_ui->systemList->item(static_cast<int>(i))->flags() & Qt::ItemIsEnabled)) {
            found = static_cast<int>(i);
        }
    }
    if (found >= 0) {
        // Signals are not blocked here: OnSystemChanged has to run to enable OK for the
        // preselected system.
        m_ui->systemList->setCurrentRow(found);
    }
}

// The systems of the group selected; none is chosen until the user picks one.
void CCoordinateSystemPickerDialog::FillSystems()
{
    const int index = m_ui->groupCombo->currentIndex();
    if (index >= 0) {
        m_group = m_list.groups[static_cast<std::size_t>(index)].name;
    }
    {
        // Signals stay blocked while list and m_keys are out of step, so that OnSystemChanged does
        // not look up a row in the wrong keys.
        const QSignalBlocker blocker(m_ui->systemList);
        m_ui->systemList->clear();
    }
    m_keys.clear();
    QStringList missing;
    int missingCount = 0;
    if (index >= 0) {
        for (const CoordinateSystemListEntry& system :
            m_list.groups[static_cast<std::size_t>(index)].systems) {
            auto* item = new QListWidgetItem(QString::fromStdString(system.text));
            if (!DictionaryHolds(system.key)) {
                // A system that cannot be chosen still gets its row and its entry in m_keys, which
                // keeps the row numbers equal to the key indexes.
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                item->setToolTip(tr("Not in the coordinate-system dictionaries"));
                // The count goes on after the names stop: with 7 missing systems five are named
                // and the note ends in "and 2 more".
                if (++missingCount <= kNamedMissingSystems) {
                    missing << (system.key.empty() ? QString::fromStdString(system.text)
                                                   : QString::fromStdString(system.key));
                }
            }
            {
                const QSignalBlocker blocker(m_ui->systemList);
                m_ui->systemList->addItem(item);
            }
            m_keys.push_back(system.key);
        }
    }
    // This note belongs to the group shown and is rebuilt at each filling, while the list file's
    // problem stays as read.
    m_groupProblem.clear();
    if (missingCount > 0) {
        QString names = missing.join(QStringLiteral(", "));
        if (missingCount > kNamedMissingSystems) {
            names = tr("%1 and %n more", nullptr, missingCount - kNamedMissingSystems).arg(names);
        }
        m_groupProblem
            = tr("These systems are not in the coordinate-system dictionaries and cannot be chosen: %1.")
                  .arg(names)
                  .toStdString();
    }
    {
        const QSignalBlocker blocker(m_ui->systemList);
        m_ui->systemList->setCurrentRow(-1);
    }
    // The row was reset with signals blocked, so OnSystemChanged has not done this. m_key may
    // still hold a system of the previous group, and OK stays off until a row is chosen.
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    ShowProblems();
}

// Row -1, meaning no current row, and disabled rows turn OK off and leave m_key as it was.
void CCoordinateSystemPickerDialog::OnSystemChanged(int row)
{
    const bool chosen = row >= 0 && static_cast<std::size_t>(row) < m_keys.size()
        && (m_ui->systemList->item(row)->flags() & Qt::ItemIsEnabled);
    if (chosen) {
        m_key = m_keys[static_cast<std::size_t>(row)];
    }
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen);
}

void CCoordinateSystemPickerDialog::OnSystemActivated()
{
    // The state of OK already tells whether the current row can be chosen, so a double click
    // accepts under the same condition as the button.
    if (m_ui->buttons->button(QDialogButtonBox::Ok)->isEnabled()) {
        accept();
    }
}

void CCoordinateSystemPickerDialog::ShowProblems()
{
    QStringList problems;
    // The list file's problem comes first, then the group's, one to a line; with neither the text
    // field is hidden.
    for (const std::string* problem : {&m_listProblem, &m_groupProblem}) {
        if (!problem->empty()) {
            problems << QString::fromStdString(*problem);
        }
    }
    m_ui->problemText->setText(problems.join(QStringLiteral("\n")));
    m_ui->problemText->setVisible(!problems.isEmpty());
}
