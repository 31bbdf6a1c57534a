// The mouse page's keys: what each does, as the profile keeps it, in the list
// beside the picture of the mouse.
#include "pages/velmora_mouse_device.h"

#include "features/key_functions.h"
#include "ui/controls/device_key_button.h"
#include "ui/resource_manager.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// SetUpKeyInfoList, ShowKeyInfoList and ShowKeyTexts each find the table by this object name, and
// each does nothing when the layout has no such table.
constexpr const char* kKeyInfoList = "device_setkeyinfo_list";
// kKeyInfoColumns counts the columns before it (two), so it doubles as the table's column count.
enum KeyInfoColumn { kKeyNameColumn, kKeyFunctionColumn, kKeyInfoColumns };

// Key buttons are named by key index: key 3 gives "key_3". ShowKeyTexts and the row click both
// find buttons by this name.
QString KeyButtonName(int key)
{
    return QStringLiteral("key_%1").arg(key);
}

}  // namespace

void CVelmoraMouseDevice::SetKeyList(const std::vector<KeyListEntry>& keys)
{
    // The session stores the keys; the list is then rebuilt so it shows them at once.
    session_->SetKeys(keys);
    ShowKeyTexts();
}

void CVelmoraMouseDevice::SetUpKeyInfoList()
{
    auto* list = findChild<QTableWidget*>(QString::fromLatin1(kKeyInfoList));
    if (!list)
        return;
    list->setColumnCount(kKeyInfoColumns);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(kKeyNameColumn, QHeaderView::ResizeToContents);
    list->horizontalHeader()->setSectionResizeMode(kKeyFunctionColumn, QHeaderView::Stretch);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setShowGrid(false);
    list->setFocusPolicy(Qt::NoFocus);
    // A row's name item carries its key index in Qt::UserRole. Rows are skipped for keys without a
    // button, so the row number and the key index can differ; clicking the key's button selects it
    // as a click on the picture would.
    connect(list, &QTableWidget::cellClicked, this, [this, list](int row) {
        const QTableWidgetItem* item = list->item(row, kKeyNameColumn);
        if (auto* button = item ? findChild<CDeviceKeyButtonUI*>(KeyButtonName(item->data(Qt::UserRole).toInt())) : nullptr)
            button->click();
    });
}

void CVelmoraMouseDevice::ShowKeyInfoList(bool show)
{
    if (auto* list = findChild<QTableWidget*>(QString::fromLatin1(kKeyInfoList)))
        list->setVisible(show);
}

void CVelmoraMouseDevice::ShowKeyTexts()
{
    auto* list = findChild<QTableWidget*>(QString::fromLatin1(kKeyInfoList));
    if (!list)
        return;
    const CResourceManager& texts = CResourceManager::GetInstance();
    // Macro names are read from the library folder on each call. For a number outside the list,
    // macroName gives empty text: with three macros, a key bound to macro 5 shows no name.
    const std::vector<std::wstring> macros = Macros().Names();
    const auto translate = [&texts](const char* id) { return texts.GetText(QString::fromLatin1(id)).toStdString(); };
    const auto macroName = [&macros](int number) {
        return number >= 0 && number < std::ssize(macros) ? QString::fromStdWString(macros[static_cast<size_t>(number)]).toStdString()
                                                          : std::string();
    };
    // Old rows are dropped so every call rebuilds the list from the session's current keys.
    list->setRowCount(0);
    const std::vector<KeyListEntry> keys = session_->Keys();
    for (int key = 0; key < std::ssize(keys); ++key) {
        const auto* button = findChild<CDeviceKeyButtonUI*>(KeyButtonName(key));
        if (!button)
            continue;
        // Rows are appended in key order, one for each key that has a button.
        const int row = list->rowCount();
        list->insertRow(row);
        auto* name = new QTableWidgetItem(button->text());
        name->setData(Qt::UserRole, key);
        list->setItem(row, kKeyNameColumn, name);
        const std::string function = KeyFunctionText(keys[static_cast<size_t>(key)].assigned, translate, macroName);
        list->setItem(row, kKeyFunctionColumn, new QTableWidgetItem(QString::fromStdString(function)));
        // The selected key's row is selected again, because clearing the rows lost the selection.
        if (key == GetSelectedKey())
            list->selectRow(row);
    }
}
