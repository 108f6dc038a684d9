// Exchange with the controls where the user chooses: check boxes, radio groups, list and combo
// boxes, check lists, scroll bars, sliders and the colour picker.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"
#include "controls/dialogs/listcontrol.h"

#include "platform/ui/window.h"

#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

namespace qx::controls {

namespace {

// Moves the user's choices between Qt widgets and plain variables: loads find the control by id
// and set its state, saves read it back. The typed overloads convert their values and share a few
// helpers for check states, radio groups, item data and sliders. Nothing is remembered between
// calls and no function here records a message; a save that finds no choice gives a value such as
// 0, -1 or NO_IDENT. Lists must be filled before a load, because selection searches the items
// present, and a slider needs its range before its position.
constexpr UINT WM_VEL_SETCOLOR = 0x8004;
constexpr UINT WM_VEL_GETCOLOR = 0x8005;

// QCheckBox is tried first because it is also a QAbstractButton, and that branch can only answer 0
// or 1, losing the indeterminate 2. A null control fails both casts and reads as 0.
int checkStateOf(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->isChecked() ? 1 : 0;
    return 0;
}

void setCheckStateOf(QWidget* control, int state)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // A radio button of Qt refuses to be unchecked while it is exclusive.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        // Only 1 checks a plain button; it has no third state, so 2 unchecks it.
        button->setChecked(state == 1);
        // Without restoring the flag, later clicks could leave several buttons of the group
        // checked.
        button->setAutoExclusive(exclusive);
    }
}

// The radio buttons of the group that starts at the control, in window order.
std::vector<QRadioButton*> radioGroup(CFlgDataExchange& dx, int id)
{
    std::vector<QRadioButton*> group;
    QWidget* first = dx.Control(id);
    if (!first || !dx.m_hDlg)
        return group;
    const auto siblings = qx::ui::childWindows(dx.m_hDlg);
    auto it = std::find(siblings.begin(), siblings.end(), first);
    // The first control usually carries WS_GROUP itself, so the flag is ignored on the first pass;
    // otherwise the group would end before it began. If the control is not among the siblings, the
    // loop does not run and the group stays empty.
    for (bool start = true; it != siblings.end(); ++it, start = false) {
        if (!start && (qx::ui::windowStyle(*it) & WS_GROUP))
            break;
        // Other controls in between are skipped without taking a number, though one with WS_GROUP
        // still ends the group. Radio A, a label, radio B and then a button with WS_GROUP give A
        // as 0 and B as 1.
        if (auto* radio = qobject_cast<QRadioButton*>(*it))
            group.push_back(radio);
    }
    return group;
}

int selectByIdent(ListControl box, std::int32_t ident)
{
    // With no items the function leaves before touching the selection, so the ident is not
    // remembered for a list filled later.
    if (!box.valid() || box.count() <= 0)
        return -1;
    // Item data is compared as a signed number, so 0xFFFFFFFE matches ANY_IDENT (-2). Of several
    // items with the same data the first wins.
    for (int i = 0; i < box.count(); ++i)
        if (static_cast<std::int32_t>(box.itemData(i)) == ident) {
            box.setCurrentIndex(i);
            return i;
        }
    // Clearing matters: a selection left from before would be saved as if it belonged to the
    // unknown ident.
    box.setCurrentIndex(-1);
    return -1;
}

// The index is tested before the item data is read, as -1 names no item. An item whose own data is
// INT32_MIN cannot be told from no selection.
std::int32_t selectedIdent(ListControl box)
{
    const int index = box.currentIndex();
    return index < 0 ? NO_IDENT : static_cast<std::int32_t>(box.itemData(index));
}

// Scroll bars and sliders of Qt share this base class, which is why the slider forms can simply
// call the scroll forms. The result is null for a missing control or another kind of widget.
QAbstractSlider* sliderOf(CFlgDataExchange& dx, int id)
{
    return qobject_cast<QAbstractSlider*>(dx.Control(id));
}

} // namespace

// ---- check boxes

void DLX_Check(CFlgDataExchange& dx, int id, int state)
{
    if (QWidget* control = dx.Control(id))
        setCheckStateOf(control, state >= 0 && state <= 2 ? state : 0);
}

void DSX_Check(CFlgDataExchange& dx, int id, int& state)
{
    state = checkStateOf(dx.Control(id));
}

void DSX_Check(CFlgDataExchange& dx, int id, BYTE& state)
{
    state = static_cast<BYTE>(checkStateOf(dx.Control(id)));
}

void DLX_Check(CFlgDataExchange& dx, int id, long state)
{
    // The range is tested before narrowing; with a 64-bit long, 4294967297 would otherwise become
    // 1 and check the box.
    DLX_Check(dx, id, state >= 0 && state <= 2 ? static_cast<int>(state) : 0);
}

void DSX_Check(CFlgDataExchange& dx, int id, long& state)
{
    state = checkStateOf(dx.Control(id));
}

// The argument's type decides its meaning: 1 passed as an int checks the box, but passed as a
// short it unchecks it.
void DLX_Check(CFlgDataExchange& dx, int id, short value)
{
    DLX_Check(dx, id, value == -1 ? 1 : 0);
}

void DSX_Check(CFlgDataExchange& dx, int id, short& value)
{
    value = checkStateOf(dx.Control(id)) == 1 ? -1 : 0;
}

void DLX_Check(CFlgDataExchange& dx, int id, bool checked)
{
    // The int result selects the int overload; passing the bool on would make this function call
    // itself without end.
    DLX_Check(dx, id, checked ? 1 : 0);
}

void DSX_Check(CFlgDataExchange& dx, int id, bool& checked)
{
    checked = checkStateOf(dx.Control(id)) == 1;
}

// ---- radio groups

void DLX_Radio(CFlgDataExchange& dx, int id, int number)
{
    // Every button of the group is set, so an earlier choice is cleared as well. In a group of
    // three, number 1 gives off, on, off, while -1 or 5 leaves all three off.
    int n = 0;
    for (QRadioButton* radio : radioGroup(dx, id))
        setCheckStateOf(radio, n++ == number ? 1 : 0);
}

void DSX_Radio(CFlgDataExchange& dx, int id, int& number)
{
    // Stays -1 for an empty group or one with nothing checked. The loop does not stop at a hit, so
    // if several buttons were checked the last would count.
    number = -1;
    int n = 0;
    for (QRadioButton* radio : radioGroup(dx, id)) {
        if (radio->isChecked())
            number = n;
        ++n;
    }
}

void DLX_Radio(CFlgDataExchange& dx, int id, long number)
{
    // A number outside int's range becomes -1, so narrowing cannot make it select a real button.
    DLX_Radio(dx, id, number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : -1);
}

void DSX_Radio(CFlgDataExchange& dx, int id, long& number)
{
    int value = -1;
    DSX_Radio(dx, id, value);
    number = value;
}

void DSX_Radio(CFlgDataExchange& dx, int id, BYTE& number)
{
    int value = -1;
    DSX_Radio(dx, id, value);
    // The cast turns -1 into 255, which callers must treat as no choice.
    number = static_cast<BYTE>(value);
}

// ---- list and combo boxes

namespace {

// An index the box does not have (a NULL field's included) leaves no item selected, as -1 does.
void selectIndex(ListControl box, int index)
{
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : -1);
}

} // namespace

void DLX_LBIndex(CFlgDataExchange& dx, int id, int index)
{
    selectIndex(ListControl::list(dx.Control(id)), index);
}

void DLX_CBIndex(CFlgDataExchange& dx, int id, int index)
{
    selectIndex(ListControl::combo(dx.Control(id)), index);
}

void DSX_LBIndex(CFlgDataExchange& dx, int id, int& index)
{
    index = ListControl::list(dx.Control(id)).currentIndex();
}

void DSX_CBIndex(CFlgDataExchange& dx, int id, int& index)
{
    index = ListControl::combo(dx.Control(id)).currentIndex();
}

int DLX_LBIdent(QWidget* list, std::int32_t ident)
{
    return selectByIdent(ListControl::list(list), ident);
}

int DLX_CBIdent(QWidget* combo, std::int32_t ident)
{
    return selectByIdent(ListControl::combo(combo), ident);
}

int DLX_LBIdent(CFlgDataExchange& dx, int id, std::int32_t ident)
{
    return DLX_LBIdent(dx.Control(id), ident);
}

int DLX_CBIdent(CFlgDataExchange& dx, int id, std::int32_t ident)
{
    return DLX_CBIdent(dx.Control(id), ident);
}

int DLX_LBIdent(QWidget* dialog, UINT id, std::int32_t ident)
{
    // A null dialog is passed on as a null list, relying on selectByIdent to answer -1 for a box
    // that is not valid.
    return DLX_LBIdent(dialog ? qx::ui::dialogItem(dialog, static_cast<int>(id)) : nullptr, ident);
}

int DLX_CBIdent(QWidget* dialog, UINT id, std::int32_t ident)
{
    return DLX_CBIdent(dialog ? qx::ui::dialogItem(dialog, static_cast<int>(id)) : nullptr, ident);
}

void DSX_LBIdent(CFlgDataExchange& dx, int id, std::int32_t& ident)
{
    ident = selectedIdent(ListControl::list(dx.Control(id)));
}

void DSX_CBIdent(CFlgDataExchange& dx, int id, std::int32_t& ident)
{
    ident = selectedIdent(ListControl::combo(dx.Control(id)));
}

void DLX_LBString(CFlgDataExchange& dx, int id, const char* text)
{
    ListControl box = ListControl::list(dx.Control(id));
    const int index = box.findString(text ? text : "");
    // Unlike the ident loads, a failed search does not clear the selection, so a save afterwards
    // still gives the old item's text.
    if (index >= 0)
        box.setCurrentIndex(index);
}

void DLX_LBStringExact(CFlgDataExchange& dx, int id, const char* text)
{
    ListControl box = ListControl::list(dx.Control(id));
    const int index = box.findStringExact(text ? text : "");
    if (index >= 0)
        box.setCurrentIndex(index);
}

namespace {

// The caller does the search, which lets the prefix and exact forms share this step. Text without
// a matching item goes into the combo box itself, where DSX_CBString can read it back.
void selectOrType(ListControl box, int index, const char* text)
{
    if (!box.valid())
        return;
    if (index >= 0)
        box.setCurrentIndex(index);
    else
        qx::ui::setWindowText(box.widget(), text ? text : "");
}

} // namespace

void DLX_CBString(CFlgDataExchange& dx, int id, const char* text)
{
    ListControl box = ListControl::combo(dx.Control(id));
    // With the items "10 A" and "20 B", the text "20" selects the second item here; the exact form
    // finds none and writes "20" as the combo box's text.
    selectOrType(box, box.findString(text ? text : ""), text);
}

void DLX_CBStringExact(CFlgDataExchange& dx, int id, const char* text)
{
    ListControl box = ListControl::combo(dx.Control(id));
    selectOrType(box, box.findStringExact(text ? text : ""), text);
}

void DSX_LBString(CFlgDataExchange& dx, int id, std::string& text)
{
    const ListControl box = ListControl::list(dx.Control(id));
    text = box.text(box.currentIndex());
}

void DSX_CBString(CFlgDataExchange& dx, int id, std::string& text)
{
    // Reads the window text rather than the selected item, so typed text that matches no item is
    // saved too.
    QWidget* combo = ListControl::combo(dx.Control(id)).widget();
    text = combo ? qx::ui::windowText(combo) : std::string();
}

void DSX_LBString(CFlgDataExchange& dx, int id, com::Bstr& text)
{
    std::string value;
    DSX_LBString(dx, id, value);
    text = com::Bstr(value);
}

void DSX_CBString(CFlgDataExchange& dx, int id, com::Bstr& text)
{
    std::string value;
    DSX_CBString(dx, id, value);
    text = com::Bstr(value);
}

void DSX_CLBIndex(CFlgDataExchange& dx, int id, std::vector<std::uint32_t>& indexes)
{
    // Emptied first, so repeated saves do not pile up and a list without checked items gives an
    // empty vector.
    indexes.clear();
    const ListControl box = ListControl::list(dx.Control(id));
    for (int i = 0; i < box.count(); ++i)
        if (box.checkState(i) != 0)
            indexes.push_back(static_cast<std::uint32_t>(i));
}

// Runs in the same order as DSX_CLBIndex: if the items' data are 10, 20 and 30 and the first and
// third are checked, the indexes are 0 and 2 and the idents 10 and 30. The idents stay unsigned,
// so -2 arrives as 4294967294.
void DSX_CLBIdent(CFlgDataExchange& dx, int id, std::vector<std::uint32_t>& idents)
{
    idents.clear();
    const ListControl box = ListControl::list(dx.Control(id));
    for (int i = 0; i < box.count(); ++i)
        if (box.checkState(i) != 0)
            idents.push_back(box.itemData(i));
}

// ---- scroll bars, sliders, colour picker

void DLX_Scroll(CFlgDataExchange& dx, int id, int position)
{
    // Qt clamps the value to the current range: with the default 0 to 99, loading 150 shows 99.
    if (QAbstractSlider* bar = sliderOf(dx, id))
        bar->setValue(position);
}

void DSX_Scroll(CFlgDataExchange& dx, int id, int& position)
{
    QAbstractSlider* bar = sliderOf(dx, id);
    position = bar ? bar->value() : 0;
}

void DLX_Slider(CFlgDataExchange& dx, int id, int position)
{
    DLX_Scroll(dx, id, position);
}

void DSX_Slider(CFlgDataExchange& dx, int id, int& position)
{
    DSX_Scroll(dx, id, position);
}

// Sets the control's range instead of checking a value, and so belongs before DLX_Slider; a
// position loaded earlier may already have been clamped to the old range.
void DV_MinMaxSlider(CFlgDataExchange& dx, int id, DWORD minimum, DWORD maximum)
{
    if (QAbstractSlider* bar = sliderOf(dx, id))
        bar->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
}

void DLX_ColorPicker(CFlgDataExchange& dx, int id, int automatic, DWORD color)
{
    qx::ui::sendMessage(dx.Control(id), WM_VEL_SETCOLOR, static_cast<WPARAM>(automatic), static_cast<LPARAM>(color));
}

void DSX_ColorPicker(CFlgDataExchange& dx, int id, int& automatic, DWORD& color)
{
    // Passes the addresses of both variables for the receiver to fill in. Nothing here gives them
    // a default, so the caller should initialise them in case no picker answers.
    qx::ui::sendMessage(dx.Control(id), WM_VEL_GETCOLOR, reinterpret_cast<WPARAM>(&automatic), qx::ui::toLParam(&color));
}

} // namespace qx::controls
