/*
 * Runs a real combo box as the editor of a grid cell. Create makes the widget; then, for each
 * cell, Init sets the font and limits and the derived classes fill the list, after which SetValue
 * can select the stored value and GetValue reads the choice back. Key-valued cells keep each
 * entry's key as item data and translate between key and text through the source, while the other
 * cells work with the text itself. The source is held by plain pointer, is not deleted here, and
 * has one reading position that filling and measuring both restart.
 */
#include "controls/cells/gridcombo.h"

#include "controls/cells/gridcell_delegate.h"
#include "platform/ui/window.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionComboBox>

#include <algorithm>
#include <charconv>
#include <optional>

namespace qx::controls {

namespace {

constexpr int kShownEntries = 8;

// Accepts a text only if all of it is a decimal number that fits 32 bits; "", "12 " and "+12" give
// nothing, so no partly read key can select an entry.
std::optional<std::int32_t> keyOf(const std::string& text)
{
    std::int32_t key = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, key);
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return key;
}

} // namespace

CBaseVelGridComboBox::CBaseVelGridComboBox() = default;

CBaseVelGridComboBox::~CBaseVelGridComboBox()
{
    // The guarded pointer is null if a parent widget has already deleted the combo, so it is not
    // deleted twice.
    delete combo_.data();
}

bool CBaseVelGridComboBox::Create(DWORD style, UINT)
{
    delete combo_.data();
    combo_ = new QComboBox;
    // The cell's window carries the style it was asked for, as any other control's does.
    ui::setWindowStyle(combo_, style);
    // The low two bits hold the combo type. They are compared as a whole because CBS_DROPDOWNLIST
    // (3) contains the bit of CBS_DROPDOWN (2).
    combo_->setEditable((style & 0x3) == CBS_DROPDOWN);
    // Enter in the edit must not add the typed text to the list.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setFrame(false);
    combo_->hide();
    // Both signals come from the user's actions only, so filling the list or setting a value from
    // code does not mark the cell as modified.
    QObject::connect(combo_, &QComboBox::activated, combo_, [this] { NoteModified(); });
    if (QLineEdit* edit = combo_->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo_, [this] { NoteModified(); });
    return true;
}

QWidget* CBaseVelGridComboBox::Window()
{
    return combo_;
}

void CBaseVelGridComboBox::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CGridCellControl::Init(row, column, style);
    cellStyle_ = style;
    // The previous cell's value must not show for this one before SetValue brings the new value.
    cellValue_.clear();
    if (!combo_)
        return;
    combo_->setFont(CellQFont(style, combo_->font()));
    // The limit is set for every cell, otherwise a short one would carry over to the next; 32767
    // is QLineEdit's own default.
    if (QLineEdit* edit = combo_->lineEdit())
        edit->setMaxLength(style.maxLength.value_or(32767));
}

bool CBaseVelGridComboBox::IsEditable() const
{
    return combo_ && combo_->isEditable();
}

bool CBaseVelGridComboBox::GetSelectedText(std::string& text)
{
    text.clear();
    if (combo_ && combo_->isVisible()) {
        if (QLineEdit* edit = combo_->lineEdit())
            text = (edit->hasSelectedText() ? edit->selectedText() : edit->text().mid(edit->cursorPosition())).toStdString();
        else
            text = combo_->currentText().toStdString();
        return true;
    }
    // GetControlText gives a key-valued cell the entry's text in place of its key; when it
    // declines, the stored value is itself the text.
    if (IsInit() && !GetControlText(text, Row(), Col(), cellValue_, cellStyle_))
        text = cellValue_;
    return true;
}

// Text-valued cells store the text shown.
void CBaseVelGridComboBox::SetValue(const std::string& value)
{
    // The value is kept even when no entry matches, since GetSelectedText needs it while the combo
    // is hidden.
    keepCellValue(value);
    selectText(value);
}

bool CBaseVelGridComboBox::GetValue(std::string& value)
{
    if (!IsInit() || !Combo())
        return false;
    value = Combo()->currentText().toStdString();
    return true;
}

// Entries added with keys can be found by findData and read by currentData. If the source cannot
// be reset, the list is left empty.
void CBaseVelGridComboBox::fillFromSource(CComboBoxDataSrc* source, ROWCOL row, ROWCOL column, bool withKeys)
{
    if (!combo_)
        return;
    combo_->clear();
    widest_ = -1;
    if (source && source->Reset(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column))) {
        std::int32_t key = 0;
        std::string text;
        while (source->Next(key, text)) {
            if (withKeys)
                combo_->addItem(QString::fromStdString(text), key);
            else
                combo_->addItem(QString::fromStdString(text));
        }
    }
    finishFill();
}

// Reads the source directly and leaves the combo's list alone, but it moves the source's reading
// position, so it must not run in the middle of a fill. Before Create there is no frame to add,
// and the bare text size is returned.
QSize CBaseVelGridComboBox::sizeForSource(CComboBoxDataSrc* source, ROWCOL row, ROWCOL column, const CellStyle& style,
                                          int extraHeight) const
{
    if (combo_ && (ui::windowStyle(combo_) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
        return QSize(0, 0);
    const QFont font = CellQFont(style, combo_ ? combo_->font() : QApplication::font());
    const QFontMetrics metrics(font);
    int widest = 0;
    if (source && source->Reset(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column))) {
        std::int32_t key = 0;
        std::string text;
        while (source->Next(key, text))
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
    const QSize text(widest, metrics.height() + metrics.leading() + extraHeight);
    if (!combo_)
        return text;
    QStyleOptionComboBox option;
    option.initFrom(combo_);
    option.editable = combo_->isEditable();
    return combo_->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo_);
}

void CBaseVelGridComboBox::fillFromChoices(const std::string& choices)
{
    if (!combo_)
        return;
    combo_->clear();
    widest_ = -1;
    const QStringList lines = QString::fromStdString(choices).split('\n', Qt::SkipEmptyParts);
    // Each line is a copy because remove changes it; "Tak\r\nNie" gives the entries "Tak" and
    // "Nie".
    for (QString line : lines)
        combo_->addItem(line.remove('\r'));
    finishFill();
}

// The list shows at most 8 entries and is at least as wide as its widest text.
void CBaseVelGridComboBox::finishFill()
{
    const QFontMetrics metrics(combo_->font());
    // The callers reset the width to -1, which therefore remains for an empty list. The combo must
    // already have the cell's font, as the texts are measured with it.
    for (int i = 0; i < combo_->count(); ++i)
        widest_ = std::max(widest_, metrics.horizontalAdvance(combo_->itemText(i)));
    // A widest text of 60 pixels gives 64; the list's frame is added separately below.
    if (widest_ > 0)
        widest_ += 4;
    // An empty list still asks for one row: 0 entries give 1, 5 give 5 and 20 give 8.
    combo_->setMaxVisibleItems(std::min(std::max(combo_->count(), 1), kShownEntries));
    if (widest_ > 0) {
        QAbstractItemView* list = combo_->view();
        list->setMinimumWidth(widest_ + list->frameWidth() * 2);
    }
}

bool CBaseVelGridComboBox::selectText(const std::string& text)
{
    if (!combo_)
        return false;
    const QString wanted = QString::fromStdString(text);
    int found = -1;
    // An empty text is a prefix of every entry and would select the first one.
    if (!wanted.isEmpty()) {
        // Whole matches are tried over the full list before prefixes: with "Abcd" ahead of "Abc",
        // the text "abc" selects the second.
        for (int i = 0; i < combo_->count() && found < 0; ++i)
            if (combo_->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
                found = i;
        for (int i = 0; i < combo_->count() && found < 0; ++i)
            if (combo_->itemText(i).startsWith(wanted, Qt::CaseInsensitive))
                found = i;
    }
    if (found >= 0) {
        combo_->setCurrentIndex(found);
        return true;
    }
    if (combo_->isEditable()) {
        // Clearing the index also clears the edit, so the typed text has to be set afterwards. It
        // is then selected so that typing replaces it.
        combo_->setCurrentIndex(-1);
        combo_->setEditText(wanted);
        combo_->lineEdit()->selectAll();
    }
    return false;
}

// Key-valued cells.

void CDataSrcVelGridComboBox::prepareSource(ROWCOL row, ROWCOL column)
{
    // Initialises the source only when it is not ready for this row and column, so repeated calls
    // for one cell do not repeat the work.
    if (source_ && !source_->IsInitialized(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)))
        source_->Init(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

void CDataSrcVelGridComboBox::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CBaseVelGridComboBox::Init(row, column, style);
    prepareSource(row, column);
    fillFromSource(source_, row, column, true);
}

void CDataSrcVelGridComboBox::SetValue(const std::string& value)
{
    keepCellValue(value);
    QComboBox* combo = Combo();
    if (!combo || combo->count() == 0)
        return;
    const std::optional<std::int32_t> key = keyOf(value);
    // A text that is no key, or a key missing from the list, leaves nothing selected, and GetValue
    // then reports no value.
    combo->setCurrentIndex(key ? combo->findData(*key) : -1);
}

bool CDataSrcVelGridComboBox::GetValue(std::string& value)
{
    QComboBox* combo = Combo();
    if (!IsInit() || !combo)
        return false;
    // Without this test the missing item data would convert to 0 and be returned as a key.
    if (combo->currentIndex() < 0) {
        value.clear();
        return false;
    }
    value = std::to_string(combo->currentData().toInt());
    return true;
}

bool CDataSrcVelGridComboBox::GetControlText(std::string& text, ROWCOL row, ROWCOL column, const std::string& value,
                                             const CellStyle&)
{
    // A stored key shows only as its entry's text: a key the source does not know (an entry
    // deleted since) shows an empty cell, never the bare number.
    if (value.empty())
        return false;
    // From here on the result is true even with an empty text, so the caller does not fall back to
    // the bare key.
    text.clear();
    const std::optional<std::int32_t> key = keyOf(value);
    if (!source_ || !key)
        return true;
    prepareSource(row, column);
    if (!source_->Text(*key, text))
        text.clear();
    return true;
}

// Replaces the text by its key in place. It asks the source as last prepared, and on failure
// empties the text so that it cannot be taken for a key.
bool CDataSrcVelGridComboBox::ConvertControlTextToValue(std::string& text, ROWCOL, ROWCOL, const CellStyle&)
{
    if (!source_)
        return false;
    std::int32_t key = 0;
    if (!source_->Exist(text.c_str(), key)) {
        text.clear();
        return false;
    }
    text = std::to_string(key);
    return true;
}

bool CDataSrcVelGridComboBox::ValidateString(const std::string& text)
{
    // An empty text passes, so a cell can be cleared even without a source.
    if (text.empty())
        return true;
    if (!source_)
        return false;
    // GetControlText may have prepared the source for another cell since Init.
    prepareSource(Row(), Col());
    std::int32_t key = 0;
    return source_->Exist(text.c_str(), key);
}

// Choice-list cells.

CVelGridComboBox::CVelGridComboBox() = default;

void CVelGridComboBox::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    // The base runs first because it sets the font with which the new list is measured.
    CBaseVelGridComboBox::Init(row, column, style);
    fillFromChoices(style.choiceList);
}

CVelGXComboBox::CVelGXComboBox() = default;

// Text-valued data-source cells.

void CStringDataSrcGridComboBox::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CBaseVelGridComboBox::Init(row, column, style);
    if (source_ && !source_->IsInitialized(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)))
        source_->Init(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
    // Without keys the entries are plain texts, and the base class's SetValue and GetValue handle
    // them.
    fillFromSource(source_, row, column, false);
}

bool CStringDataSrcGridComboBox::ValidateString(const std::string& text)
{
    if (text.empty())
        return true;
    std::int32_t key = 0;
    // Only whether the text exists matters here; the key found is dropped because this cell stores
    // text.
    return source_ && source_->Exist(text.c_str(), key);
}

} // namespace qx::controls
