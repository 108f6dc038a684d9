// The page "Kolumny": which columns print, their rows and places, widths, formats and fonts.

#include "controls/dialogs/listcontrol.h"
#include "print/engine/dialogcontrols.h"
#include "print/grid/columnlayout.h"
#include "print/grid/gridsettings.h"
#include "platform/ui/message.h"
#include "platform/ui/updown.h"

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace qx::print {

namespace {

constexpr DWORD BS_ICON = 0x0040;         // the button shows an icon, set when the page starts
constexpr DWORD kNumber = kTab | WS_BORDER | ES_RIGHT | ES_NUMBER;
// An up-down steps the number of the edit made just before it, by its arrows or the edit's Up and Down.
constexpr DWORD kSpin = kChild | ui::UDS_ARROWKEYS;
// LBS_NOTIFY is what makes a list report double clicks and selection changes, which the page
// handles. With LBS_SORT the list chooses the place of each added item, so an item's row says
// nothing about its column index.
constexpr DWORD kList = kTab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY;
constexpr DWORD kIconButton = kTab | BS_ICON;

// The order of the entries matters: each up-down follows the edit it steps, and each label with an
// & letter comes just before the control that its letter leads to. The captions left empty here,
// those of the two groups and the three font labels, are filled by ShowCurrent for the selected
// column. The up-downs overlap their edits only roughly; onInitDialog puts them in their final
// place.
ui::DialogTemplate ColumnsTemplate()
{
    using P = CVelRpPrintGridKolumnyPage;
    return {"Kolumny",
            {250, 245},
            WS_CHILD,
            8,
            {
                {"Button", "Pobierz kolumny z &tabeli", P::idRefill, {7, 7, 82, 14}, kTab},
                {"ListBox", "", P::idAvailable, {7, 22, 95, 84}, kList},
                {"Button", ">", P::idAdd, {105, 22, 18, 16}, kTab},
                {"Button", "<", P::idRemove, {105, 38, 18, 16}, kTab},
                {"Static", "Wybrane &kolumny:", 0, {127, 11, 60, 8}, kChild},
                {"ListBox", "", P::idPrinted, {125, 22, 95, 86}, kList},
                {"Button", "^", P::idUp, {223, 22, 18, 16}, kTab},
                {"Button", "v", P::idDown, {223, 38, 18, 16}, kTab},
                {"Button", "--v", P::idSplit, {223, 64, 18, 16}, kTab},
                {"Button", "^--", P::idJoin, {223, 80, 18, 16}, kTab},
                {"Button", "", P::idColumnGroup, {7, 104, 236, 134}, kChild | BS_GROUPBOX},
                {"Static", "&Nagłówek kolumny", 0, {15, 117, 62, 8}, kChild},
                {"Edit", "", P::idHeader, {89, 114, 148, 14}, kTab | WS_BORDER | ES_AUTOHSCROLL},
                {"Static", "&Wiersz", 0, {15, 134, 22, 8}, kChild},
                {"Edit", "", P::idRow, {89, 131, 33, 14}, kNumber | ES_READONLY},
                {"msctls_updown32", "", P::idRowSpin, {117, 131, 11, 14}, kSpin},
                {"Static", "&Pozycja", 0, {15, 149, 26, 8}, kChild},
                {"Edit", "", P::idPosition, {89, 146, 33, 14}, kNumber | ES_READONLY},
                {"msctls_updown32", "", P::idPositionSpin, {117, 146, 11, 14}, kSpin},
                {"Static", "&Szerokość (mm)", 0, {15, 164, 51, 8}, kChild},
                {"Edit", "", P::idWidth, {89, 161, 33, 14}, kNumber},
                {"msctls_updown32", "", P::idWidthSpin, {117, 161, 11, 14}, kSpin},
                {"Static", "", P::idHeaderFont, {15, 187, 72, 8}, kChild},
                {"Button", "", P::idHeaderFontButton, {89, 183, 33, 14}, kIconButton},
                {"Static", "", P::idRecordFont, {15, 203, 72, 8}, kChild},
                {"Button", "", P::idRecordFontButton, {89, 199, 33, 14}, kIconButton},
                {"Static", "", P::idSumFont, {15, 218, 72, 8}, kChild},
                {"Button", "", P::idSumFontButton, {89, 214, 33, 14}, kIconButton},
                {"Static", "Format &liczby:", 0, {137, 133, 44, 8}, kChild},
                {"ComboBox", "", P::idNumFormat, {185, 130, 52, 72}, kTab | CBS_DROPDOWN | CBS_AUTOHSCROLL},
                {"Static", "W&yrównanie:", 0, {137, 147, 42, 8}, kChild},
                {"ComboBox", "", P::idAlign, {185, 145, 52, 71}, kTab | CBS_DROPDOWNLIST},
                {"Button", "", P::idRowGroup, {134, 160, 103, 73}, kChild | BS_GROUPBOX},
                {"Static", "Wysokość na&gł", 0, {143, 173, 51, 8}, kChild},
                {"Edit", "", P::idHeightH, {198, 171, 33, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightHSpin, {226, 171, 11, 14}, kSpin},
                {"Static", "Wysokość &rek", 0, {143, 188, 46, 8}, kChild},
                {"Edit", "", P::idHeightR, {198, 186, 33, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightRSpin, {226, 186, 11, 14}, kSpin},
                {"Static", "Wysokość s&um", 0, {143, 203, 49, 8}, kChild},
                {"Edit", "", P::idHeightS, {198, 201, 33, 14}, kNumber},
                {"msctls_updown32", "", P::idHeightSSpin, {226, 201, 11, 14}, kSpin},
                {"Static", "W&cięcie", 0, {143, 218, 27, 8}, kChild},
                {"Edit", "", P::idIndent, {198, 216, 33, 14}, kNumber},
                {"msctls_updown32", "", P::idIndentSpin, {226, 216, 11, 14}, kSpin},
            }};
}

} // namespace

// Keeps the pointers to the options and the grid, so both must outlive the page. The handlers
// below work on the options at once, and there is no separate copy to discard.
CVelRpPrintGridKolumnyPage::CVelRpPrintGridKolumnyPage(PRINT_GRID_PARAMS* options, const GridSource* grid, int gridType,
                                                       int numericFlags, int currencyFlags, int totalsFlags)
    : m_options(options), m_grid(grid), m_gridType(gridType), m_numericFlags(numericFlags),
      m_currencyFlags(currencyFlags), m_totalsFlags(totalsFlags)
{
    setDialogTemplate(ColumnsTemplate());
    onControl(idRefill, BN_CLICKED, [this] {
        // Only the part partColumnPlaces is asked for, with the grid and flags the page was made
        // with. Load must follow, since the lists still show the columns as they were.
        m_options->InitParams(m_grid, nullptr, m_gridType, "", partColumnPlaces, m_numericFlags, m_currencyFlags,
                              m_totalsFlags, 0);
        Load();
    });
    // The second argument makes Apply take the column from the list of available columns; the
    // other operations take it from the printed list.
    onControl(idAdd, BN_CLICKED, [this] { Apply(&ColumnLayout::Add, true); });
    onControl(idAvailable, LBN_DBLCLK, [this] { Apply(&ColumnLayout::Add, true); });
    onControl(idRemove, BN_CLICKED, [this] { Apply(&ColumnLayout::Remove); });
    onControl(idPrinted, LBN_DBLCLK, [this] { Apply(&ColumnLayout::Remove); });
    // Reached only by the user's own selection: SelectRow blocks the list's signals, so code that
    // selects a row calls ShowCurrent itself.
    onControl(idPrinted, LBN_SELCHANGE, [this] { ShowCurrent(); });
    onControl(idUp, BN_CLICKED, [this] { Apply(&ColumnLayout::MoveUp); });
    onControl(idDown, BN_CLICKED, [this] { Apply(&ColumnLayout::MoveDown); });
    onControl(idJoin, BN_CLICKED, [this] { Apply(&ColumnLayout::JoinRow); });
    onControl(idSplit, BN_CLICKED, [this] { Apply(&ColumnLayout::SplitRow); });
    // Each change is stored as it is typed. The id is captured by value, as the handler runs long
    // after the loop. Row and position are not in the list because only the column operations may
    // change them.
    for (int id : {idHeader, idWidth, idHeightH, idHeightR, idHeightS, idIndent})
        onControl(static_cast<UINT>(id), EN_CHANGE, [this, id] { StoreNumber(id); });
    // Typed text and a picked item arrive as two different notifications, so both store the text.
    // The m_showing test keeps ShowCurrent from storing what it has itself just put in the combo.
    onControl(idNumFormat, CBN_EDITCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strNumFormat =
                qobject_cast<QComboBox*>(item(idNumFormat))->currentText().toStdString();
    });
    onControl(idNumFormat, CBN_SELCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strNumFormat =
                qobject_cast<QComboBox*>(item(idNumFormat))->currentText().toStdString();
    });
    // The index of the item is the stored alignment, so the order of the texts added in
    // onInitDialog is part of the data: 0 is "do lewej", 1 "do środka", 2 "do prawej".
    onControl(idAlign, CBN_SELCHANGE, [this] {
        if (const int c = Current(); c >= 0 && !m_showing)
            m_options->m_aColInfo[static_cast<std::size_t>(c)].m_nAlign = qobject_cast<QComboBox*>(item(idAlign))->currentIndex();
    });
    onControl(idHeaderFontButton, BN_CLICKED, [this] { ChooseFont(0); });
    onControl(idRecordFontButton, BN_CLICKED, [this] { ChooseFont(1); });
    onControl(idSumFontButton, BN_CLICKED, [this] { ChooseFont(2); });
    // Held as a function so that the dialog can be replaced by another way of choosing. It must
    // change the text and return true, or leave the text alone and return false, as on cancel
    // here.
    m_chooseFont = [this](std::string& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, FontFromText(font), nullptr);
        if (ok)
            font = FontText(chosen, font);
        return ok;
    };
}

bool CVelRpPrintGridKolumnyPage::onInitDialog()
{
    // The base class goes first, then the two list pointers are looked up. Current, Fill, Select
    // and Save use these pointers, and Current gives -1 while m_printed is null.
    CVelPropertyPage::onInitDialog();
    m_available = qobject_cast<QListWidget*>(item(idAvailable));
    m_printed = qobject_cast<QListWidget*>(item(idPrinted));
    const struct {
        int button;
        const char* icon;
    } fontButtons[] = {{idSumFontButton, ":/mirrel/15576"}, {idRecordFontButton, ":/mirrel/15575"},
                       {idHeaderFontButton, ":/mirrel/15574"}};
    for (const auto& [button, icon] : fontButtons)
        qobject_cast<QAbstractButton*>(item(button))->setIcon(QIcon(QString::fromLatin1(icon)));
    const struct {
        int spin, maximum;
    } ranges[] = {{idWidthSpin, 200}, {idHeightHSpin, 50}, {idHeightRSpin, 100}, {idHeightSSpin, 50}, {idIndentSpin, 200}};
    for (const auto& [spin, maximum] : ranges)
        ui::sendMessage(item(spin), ui::UDM_SETRANGE32, 0, maximum);
    // Each up-down stands at its edit's right edge, inside it, and the edit gives up that width,
    // as a right-aligned up-down with an automatic buddy does.
    const struct {
        int edit, spin;
    } buddies[] = {{idRow, idRowSpin},         {idPosition, idPositionSpin}, {idWidth, idWidthSpin},
                   {idHeightH, idHeightHSpin}, {idHeightR, idHeightRSpin},   {idHeightS, idHeightSSpin},
                   {idIndent, idIndentSpin}};
    for (const auto& buddy : buddies) {
        QWidget* arrows = item(buddy.spin);
        QWidget* edit = item(buddy.edit);
        QRect place = edit->geometry();
        place.setWidth(place.width() - arrows->width());
        edit->setGeometry(place);
        // QRect::right() is the last pixel inside, hence the + 1. An edit at x 100, 40 wide, with
        // arrows 11 wide shrinks to 29, ends at 128, and the arrows take 129 to 139, the edit's
        // old right end.
        arrows->move(place.right() + 1, place.top());
        arrows->resize(arrows->width(), place.height());
    }
    // Row and position change only through the buttons.
    for (int spin : {idRowSpin, idPositionSpin})
        item(spin)->hide();
    // These are only suggestions: the combo is editable, and whatever text is typed is stored as
    // the format.
    qobject_cast<QComboBox*>(item(idNumFormat))->addItems({"0.", "0.0", "0.00", "0.000", "0.0000"});
    qobject_cast<QComboBox*>(item(idAlign))->addItems({"do lewej", "do środka", "do prawej"});
    return true;
}

// Gives the selected printed column, or -1 without a selection, with an index out of range, or
// when the column's row has no description. A result of 0 or more therefore lets callers index
// m_aColInfo with it and m_aRowInfo with m_nRow - 1 without further tests.
int CVelRpPrintGridKolumnyPage::Current() const
{
    const QListWidgetItem* row = m_printed ? m_printed->currentItem() : nullptr;
    if (!row || !m_options)
        return -1;
    const int c = row->data(Qt::UserRole).toInt();
    if (c < 0 || static_cast<std::size_t>(c) >= m_options->m_aColInfo.size())
        return -1;
    const int r = m_options->m_aColInfo[static_cast<std::size_t>(c)].m_nRow;
    return r >= 1 && static_cast<std::size_t>(r) <= m_options->m_aRowInfo.size() ? c : -1;
}

// Rebuilds both lists from the options. The old selection is lost with the old items, so callers
// select a row and call ShowCurrent afterwards.
void CVelRpPrintGridKolumnyPage::Fill()
{
    // Without the blockers, clearing the lists could run the selection handler while they are half
    // filled.
    const QSignalBlocker quietPrinted(m_printed), quietAvailable(m_available);
    m_printed->clear();
    m_available->clear();
    ColumnLayout layout(*m_options);
    // Both lists keep the order of the user's language, as a sorted list box does.
    controls::ListControl printed = controls::ListControl::list(m_printed);
    // The data goes to the row that addString returns, since the sorted list may insert the item
    // anywhere. Current, Select, Apply and Save get the column index back from this data, never
    // from the row number.
    for (int c : layout.Printed())
        printed.setItemData(printed.addString(layout.PrintedText(c)), static_cast<std::uint32_t>(c));
    controls::ListControl available = controls::ListControl::list(m_available);
    for (int c : layout.Available())
        available.setItemData(available.addString(m_options->m_aColInfo[static_cast<std::size_t>(c)].m_strFieldName),
                              static_cast<std::uint32_t>(c));
}

// Finds the column by its index because an operation may have moved it to another row of the list.
// If it is not among the printed columns, the selection stays as it is.
void CVelRpPrintGridKolumnyPage::Select(int column)
{
    for (int i = 0; i < m_printed->count(); ++i)
        if (m_printed->item(i)->data(Qt::UserRole).toInt() == column) {
            SelectRow(m_printed, i);
            ShowCurrent();
            return;
        }
}

// Selecting an item from the code is no user's change of selection: the column is shown once,
// by the caller.
void CVelRpPrintGridKolumnyPage::SelectRow(QListWidget* list, int row)
{
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
}

void CVelRpPrintGridKolumnyPage::ShowCurrent()
{
    const int c = Current();
    // Set while the controls are filled, so that the combo handlers store nothing. The edits do
    // not look at it: they go through StoreNumber on purpose, which clamps the values.
    m_showing = true;
    // Setting an edit's text notifies its change, the same text too, as the edit control does.
    const auto set = [&](int id, const std::string& text) {
        QLineEdit* edit = Edit(*this, id);
        if (!edit)
            return;
        const QString shown = QString::fromStdString(text);
        // QLineEdit sends no change signal when the text stays the same, so the store is done by
        // hand. This matters when the next column has the same width, for example, but one that
        // still has to be clamped. Row and position are left out because they are never stored
        // from their edits.
        if (edit->text() == shown && id != idRow && id != idPosition)
            StoreNumber(id);
        edit->setText(shown);
    };
    // The captions belong to labels, group boxes and buttons, which share no common way to set a
    // text in Qt, so each kind is tried in turn. An id without such a widget is passed over.
    const auto label = [&](int id, const std::string& text) {
        if (auto* caption = qobject_cast<QLabel*>(item(id)))
            caption->setText(QString::fromStdString(text));
        else if (auto* group = qobject_cast<QGroupBox*>(item(id)))
            group->setTitle(QString::fromStdString(text));
        else if (auto* box = qobject_cast<QAbstractButton*>(item(id)))
            box->setText(QString::fromStdString(text));
    };
    auto* format = qobject_cast<QComboBox*>(item(idNumFormat));
    auto* align = qobject_cast<QComboBox*>(item(idAlign));
    if (c >= 0) {
        // Both are references into the options, so a value that StoreNumber clamps on the way is
        // changed there too. A stored width of 250 becomes 200 as it is shown.
        const PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
        const PRINT_GRID_ROW_INFO& row = m_options->m_aRowInfo[static_cast<std::size_t>(column.m_nRow - 1)];
        set(idHeader, column.m_strHeaderExpr);
        set(idRow, std::to_string(column.m_nRow));
        set(idPosition, std::to_string(column.m_nPosInRow));
        set(idWidth, std::to_string(column.m_nWidth));
        set(idHeightH, std::to_string(row.m_nRowHeightH));
        set(idHeightR, std::to_string(row.m_nRowHeightR));
        set(idHeightS, std::to_string(row.m_nRowHeightS));
        set(idIndent, std::to_string(row.m_nRowIndent));
        format->setEditText(QString::fromStdString(column.m_strNumFormat));
        align->setCurrentIndex(column.m_nAlign); // an alignment of none of the items selects nothing
        label(idHeaderFont, FontDescription(column.m_strFontH));
        label(idRecordFont, FontDescription(column.m_strFontR));
        label(idSumFont, FontDescription(column.m_strFontS));
        label(idColumnGroup, "Parametry kolumny '" + column.m_strFieldName + "'");
        label(idRowGroup, "Parametry wiersza " + std::to_string(column.m_nRow));
    } else {
        // Emptying the edits stores no zeros: Current gives -1 here, and StoreNumber returns at
        // once.
        for (int id : {idHeader, idRow, idPosition, idWidth, idHeightH, idHeightR, idHeightS, idIndent})
            set(id, "");
        format->setEditText({});
        align->setCurrentIndex(-1);
        for (int id : {idHeaderFont, idRecordFont, idSumFont})
            label(id, "");
        label(idColumnGroup, "Parametry kolumny ''");
        label(idRowGroup, "Parametry wiersza ");
    }
    // With no column selected there is nothing to store into, so the controls are disabled.
    for (int id : {idHeader, idWidth, idHeightH, idHeightR, idHeightS, idIndent, idNumFormat, idAlign, idHeaderFontButton,
                   idRecordFontButton, idSumFontButton, idRow, idPosition, idRowSpin, idPositionSpin, idWidthSpin,
                   idHeightHSpin, idHeightRSpin, idHeightSSpin, idIndentSpin})
        if (QWidget* widget = item(id))
            widget->setEnabled(c >= 0);
    m_showing = false;
}

// Showing a column sets the edits' texts, which stores them back like typing: a value out of its
// range comes back clamped. The combos store only what the user picks or types.
void CVelRpPrintGridKolumnyPage::StoreNumber(int id)
{
    const int c = Current();
    if (c < 0)
        return;
    PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
    // The heights and the indent belong to the row, so changing them for one column changes them
    // for every column printed in that row.
    PRINT_GRID_ROW_INFO& row = m_options->m_aRowInfo[static_cast<std::size_t>(column.m_nRow - 1)];
    const std::string text = Edit(*this, id)->text().toStdString();
    // The header is free text and is stored as typed, before the number conversion below.
    if (id == idHeader) {
        column.m_strHeaderExpr = text;
        return;
    }
    // atoi gives 0 for an empty text, so clearing an edit stores 0. The clamp changes only the
    // stored value, not the text in the edit: typing 300 as the width stores 200.
    const int value = std::atoi(text.c_str());
    switch (id) {
    case idWidth: column.m_nWidth = std::clamp(value, 0, 200); break;
    case idHeightH: row.m_nRowHeightH = std::clamp(value, 0, 50); break;
    case idHeightR: row.m_nRowHeightR = std::clamp(value, 0, 50); break;
    case idHeightS: row.m_nRowHeightS = std::clamp(value, 0, 50); break;
    case idIndent: row.m_nRowIndent = std::clamp(value, 0, 200); break;
    default: break;
    }
}

// Runs one ColumnLayout operation on the selected column, then rebuilds the lists and chooses a
// new selection. Every button and double click that moves a column comes through here, so the
// lists and the options stay in step.
void CVelRpPrintGridKolumnyPage::Apply(bool (ColumnLayout::*operation)(int), bool fromAvailable)
{
    QListWidget* list = fromAvailable ? m_available : m_printed;
    const QListWidgetItem* row = list ? list->currentItem() : nullptr;
    if (!row)
        return;
    // Column and row number are read now because Fill deletes the list items, and the item pointer
    // is no longer valid after it.
    const int column = row->data(Qt::UserRole).toInt();
    const int index = list->currentRow();
    ColumnLayout layout(*m_options);
    // A refused operation has changed nothing, so the lists and the selection stay as they are.
    if (!(layout.*operation)(column))
        return;
    Fill();
    if (fromAvailable) {
        // The item that took the added one's place is selected, so that several columns can be
        // added in succession. After adding the last of five, index 4 becomes 3; when the list is
        // empty the index is -1, which selects nothing.
        SelectRow(m_available, std::min(index, m_available->count() - 1));
        Select(column);
    } else if (operation == &ColumnLayout::Remove) {
        // The removed column has left the printed list, so its neighbour is selected instead of
        // the column itself.
        SelectRow(m_printed, std::min(index, m_printed->count() - 1));
    } else {
        Select(column);
    }
    // SelectRow is silent, so after Remove this is the call that shows the newly selected column,
    // or clears the controls when none is left.
    ShowCurrent();
}

// The number picks the text to change: 0 the header font, 1 the record font, anything else the sum
// font. It is changed in place, and the descriptions are refreshed only when a font was chosen.
void CVelRpPrintGridKolumnyPage::ChooseFont(int which)
{
    const int c = Current();
    if (c < 0 || !m_chooseFont)
        return;
    PRINT_GRID_COL_INFO& column = m_options->m_aColInfo[static_cast<std::size_t>(c)];
    std::string& font = which == 0 ? column.m_strFontH : which == 1 ? column.m_strFontR : column.m_strFontS;
    if (m_chooseFont(font))
        ShowCurrent();
}

void CVelRpPrintGridKolumnyPage::Load()
{
    // The lists exist only once the page has been created, so a call before that does nothing.
    if (!m_options || !isCreated())
        return;
    Fill();
    // Selects the first row in the order of the list. With no printed column, ShowCurrent empties
    // and disables the controls.
    if (m_printed->count() > 0)
        SelectRow(m_printed, 0);
    ShowCurrent();
}

// The other settings were stored while they were edited, so only the visible flags are written,
// from the list each column stands in. A page never created has nothing to write and reports
// success.
bool CVelRpPrintGridKolumnyPage::Save()
{
    if (!m_options || !isCreated())
        return true;
    for (int i = 0; i < m_printed->count(); ++i)
        m_options->m_aColInfo[static_cast<std::size_t>(m_printed->item(i)->data(Qt::UserRole).toInt())].m_bVisible = 1;
    for (int i = 0; i < m_available->count(); ++i)
        m_options->m_aColInfo[static_cast<std::size_t>(m_available->item(i)->data(Qt::UserRole).toInt())].m_bVisible = 0;
    return true;
}

} // namespace qx::print
