#pragma once
// A dialog of every kind of control the exchange functions serve, for the tests of the dialog
// framework: created modeless and never shown unless a test shows it.

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace qx::controls::testing {

enum FixtureId : int {
    ID_EDIT = 100,
    ID_EDIT2 = 101,
    ID_COMBO = 102,      // drop-down list
    ID_COMBO_EDIT = 103, // drop-down with an edit
    ID_LIST = 104,
    ID_CHECK3 = 105,     // three-state check box
    ID_RADIO1 = 106,     // first of a group of three
    ID_RADIO2 = 107,
    ID_RADIO3 = 108,
    ID_LABEL = 109,
    ID_RADIO_OTHER = 110, // a group of its own
    ID_SCROLL = 111,
    ID_CHECKLIST = 112,
    ID_SORTED = 113,      // sorted combo box
};

inline qx::ui::DialogTemplate fixtureTemplate(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU)
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return qx::ui::DialogTemplate{
        "Próba",
        {260, 180},
        style,
        8,
        {
            {"Edit", "", ID_EDIT, {7, 7, 100, 12}, child | WS_BORDER},
            {"Edit", "", ID_EDIT2, {7, 22, 100, 12}, child | WS_BORDER},
            {"ComboBox", "", ID_COMBO, {7, 37, 100, 80}, child | CBS_DROPDOWNLIST},
            {"ComboBox", "", ID_COMBO_EDIT, {7, 52, 100, 80}, child | CBS_DROPDOWN},
            {"ListBox", "", ID_LIST, {7, 67, 100, 40}, child | WS_BORDER},
            {"Button", "Trzy stany", ID_CHECK3, {120, 7, 80, 10}, child | BS_AUTO3STATE},
            {"Button", "Pierwszy", ID_RADIO1, {120, 22, 80, 10}, child | BS_AUTORADIOBUTTON | WS_GROUP},
            {"Static", "Opis", ID_LABEL, {120, 34, 80, 8}, child},
            {"Button", "Drugi", ID_RADIO2, {120, 44, 80, 10}, child | BS_AUTORADIOBUTTON},
            {"Button", "Trzeci", ID_RADIO3, {120, 56, 80, 10}, child | BS_AUTORADIOBUTTON},
            {"Button", "Inny", ID_RADIO_OTHER, {120, 68, 80, 10}, child | BS_AUTORADIOBUTTON | WS_GROUP},
            {"ScrollBar", "", ID_SCROLL, {120, 82, 80, 10}, child},
            {"ListBox", "", ID_CHECKLIST, {120, 96, 80, 40}, child | WS_BORDER},
            {"ComboBox", "", ID_SORTED, {7, 112, 100, 80}, child | CBS_DROPDOWNLIST | CBS_SORT},
            {"Button", "OK", IDOK, {150, 160, 50, 14}, child | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {203, 160, 50, 14}, child},
        }};
}

using Items = std::vector<std::string>;

// The items of a box as "text=data".
inline Items itemsOf(QWidget* box, ListKind kind)
{
    const ListControl control(box, kind);
    Items items;
    for (int i = 0; i < control.count(); ++i)
        items.push_back(control.text(i) + "=" + std::to_string(static_cast<std::int32_t>(control.itemData(i))));
    return items;
}

// The fixture dialog with an exchange context over its own error array.
class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() : dialog(fixtureTemplate()) { dialog.create(nullptr); }

    QWidget* item(int id) const { return dialog.item(id); }
    void type(int id, const std::string& text) { qx::ui::setWindowText(item(id), text); }
    QComboBox* combo(int id) const { return static_cast<QComboBox*>(item(id)); }
    QListWidget* list(int id) const { return static_cast<QListWidget*>(item(id)); }
    // The messages recorded, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& error : errors)
            texts.push_back(error.strMessage);
        return texts;
    }

    qx::ui::Dialog dialog;
    CObjErrorInfoArray errors;
    CFlgDataExchange dx{&errors, &dialog, "IDD_PROBA", false};
};

} // namespace qx::controls::testing
