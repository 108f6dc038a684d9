/*
 * Lets the user edit the rows of a recordset in a grid and holds the changes of one record back
 * until the user leaves it or the dialog asks for them. An editor or a key hands its text to
 * StoreText or storeValue, which check it and put it into pending_; WriteRecord later moves the
 * values into the recordset in one update. Meanwhile the record's changed cells are read from
 * pendingRows_, a copy in memory that has to be reset whenever pending_ changes. Refusals travel
 * back through lastStoreError_ and editRefused_, which keep the editor open. Grid rows and columns
 * count from 1, Qt's indexes from 0.
 */
#include "controls/cells/gridcell_texts.h"
#include "controls/cells/gridcombo.h"
#include "controls/cells/gridvaluecells.h"
#include "controls/grid/cellvalues.h"
#include "controls/grid/columnstyle.h"
#include "controls/grid/editcnt.h"
#include "controls/grid/recordsetdup.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/gridcommands.h"
#include "controls/views/sysinfo.h"
#include "interfaces/data.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace qx::controls {

namespace {

COLORREF sysColour(int index)
{
    return ToColorRef(GetSysColor(index));
}

// CustomizeColumn takes the defined size as a length limit for these types alone; for a number or
// a date the size says nothing about how many characters may be typed.
bool isTextField(ado::DataTypeEnum type)
{
    return type == ado::adBSTR || type == ado::adChar || type == ado::adVarChar || type == ado::adLongVarChar ||
           type == ado::adWChar || type == ado::adVarWChar || type == ado::adLongVarWChar;
}

// Create has run by the time RegisterControl asks the control for its window.
template <class Control>
std::unique_ptr<Control> createdControl(DWORD style)
{
    auto control = std::make_unique<Control>();
    control->Create(style, 0);
    return control;
}

constexpr DWORD kDropListStyle = CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL;

} // namespace

// The cells' editors: a registered control's own window, else a line edit as long as the field.
class CEditCellDelegate : public CGridCellDelegate {
public:
    explicit CEditCellDelegate(CEditGrid& grid) : CGridCellDelegate(grid, &grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The current cell of a focused grid is the one being edited: it is drawn unselected.
        if (index == grid_.currentIndex() && grid_.hasFocus() && (option.state & QStyle::State_Selected)) {
            // The option arrives const, so the selected flag is cleared in a copy.
            QStyleOptionViewItem plain(option);
            plain.state &= ~QStyle::State_Selected;
            CGridCellDelegate::paint(painter, plain, index);
            return;
        }
        CGridCellDelegate::paint(painter, option, index);
    }

    // A check-box cell is its own control: a click on it or Space ticks or clears it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (!isCheckCell(index))
            return CGridCellDelegate::editorEvent(event, model, option, index);
        // The box changes when the left button is released inside the cell; a press alone or a
        // release outside it does nothing.
        const auto* mouse = event->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent*>(event) : nullptr;
        const bool click = mouse && mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        // Only the keypad modifier is tolerated. Ctrl+Space and Shift+Space return false below and
        // are left to the view.
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                           !(static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier);
        if (!click && !space)
            return false;
        grid_.toggleCheckCell(static_cast<ROWCOL>(index.row()) + 1, static_cast<ROWCOL>(index.column()) + 1);
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const ROWCOL row = static_cast<ROWCOL>(index.row()) + 1;
        const ROWCOL column = static_cast<ROWCOL>(index.column()) + 1;
        // A new editor starts untouched. A flag left over from the cell before would make
        // setModelData store a text nobody typed.
        modified_ = false;
        // The box takes no typed text: no editor opens over it.
        if (isCheckCell(index))
            return nullptr;
        if (CGridCellControl* control = grid_.ControlOf(column); control && control->Window()) {
            QWidget* window = control->Window();
            window->setParent(parent);
            takeHooksNow(window);
            // One window serves every cell of the control, so the notice is replaced at each
            // opening; an older one would report the cell edited before.
            control->SetModifyNotice([this, row, column] { noteModified(row, column); });
            control->Init(row, column, grid_.CellStyleAt(index.row(), index.column()));
            return window;
        }
        auto* edit = new QLineEdit(parent);
        takeHooksNow(edit);
        CNoContextMenuSub::Ensure(edit);
        edit->setFrame(false);
        const CellStyle style = grid_.CellStyleAt(index.row(), index.column());
        // The line edit holds typing to this length; StoreText checks the limit again for texts
        // that arrive without an editor.
        if (style.maxLength)
            edit->setMaxLength(*style.maxLength);
        // Qt emits textEdited for the user's changes but not for setText, so filling the editor in
        // setEditorData does not mark the cell as modified.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, row, column] { noteModified(row, column); });
        return edit;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // A control's window serves every cell of the control: it only hides. Known by the window,
        // not by the cell: rows read anew under an open editor let it go with no cell at all.
        for (const auto& [id, control] : grid_.controls_)
            if (control && control->Window() == editor) {
                editor->hide();
                return;
            }
        CGridCellDelegate::destroyEditor(editor, index);
    }

    // The editor gets the value from editText, a waiting change before the stored one, and not the
    // formatted text painted in the cell.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const ROWCOL row = static_cast<ROWCOL>(index.row()) + 1;
        const ROWCOL column = static_cast<ROWCOL>(index.column()) + 1;
        if (CGridCellControl* control = grid_.ControlOf(column); control && control->Window() == editor)
            control->SetValue(grid_.editText(row, column));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(QString::fromStdString(grid_.editText(row, column)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // An editor left untouched stores nothing, so the append row adds no empty record.
        if (!modified_)
            return;
        const ROWCOL row = static_cast<ROWCOL>(index.row()) + 1;
        const ROWCOL column = static_cast<ROWCOL>(index.column()) + 1;
        // Turns true only when a store succeeds, so a failed validation or any other early way out
        // of the block below counts as a refusal.
        bool stored = false;
        ui::guarded(&grid_, [&] {
            if (CGridCellControl* control = grid_.ControlOf(column); control && control->Window() == editor) {
                std::string why;
                if (!control->OnValidate(why)) {
                    grid_.refuse(row, column, why);
                    return;
                }
                std::string value;
                // A control that has no value to give stores an empty one, whatever it may have
                // left in the string.
                if (!control->GetValue(value))
                    value.clear();
                // Both forms are passed on: StoreEditorValue here uses the value, while an
                // override may need the text the user saw.
                stored = grid_.StoreEditorValue(row, column, editorText(editor, value), value);
            } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                stored = grid_.StoreText(row, column, edit->text().toStdString());
            }
        });
        // A refused edit stays modified: the editor stays open and the next try stores it.
        modified_ = !stored;
        // closeEditor reads this next and holds the editor open when it is set.
        grid_.editRefused_ = !stored;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (CGridCellControl* control = grid_.ControlOf(static_cast<ROWCOL>(index.column()) + 1);
            control && control->Window() == editor) {
            editor->setGeometry(control->EditorRect(option.rect));
            return;
        }
        CGridCellDelegate::updateEditorGeometry(editor, option, index);
    }

    // A cell control may keep keys in its window (its list is down), move in the grid with them or
    // throw the edit away; the rest the grid handles as for any cell.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const QModelIndex index = grid_.currentIndex();
            CGridCellControl* control = grid_.ControlOf(static_cast<ROWCOL>(index.column()) + 1);
            if (control && control->Window() == editor) {
                auto* key = static_cast<QKeyEvent*>(event);
                switch (control->OnEditorKey(*key)) {
                // False lets the key through to the window and skips the base's filter, which
                // would otherwise store or close on keys such as Enter and Esc that an open list
                // needs.
                case CGridCellControl::EditorKey::Editor: return false;
                case CGridCellControl::EditorKey::Grid:
                    // The grid gets the key directly; returning true afterwards keeps the editor
                    // from acting on the same key.
                    QCoreApplication::sendEvent(&grid_, key);
                    return true;
                case CGridCellControl::EditorKey::Discard:
                    // With the flag cleared, a commit on the way out stores nothing, and
                    // RevertModelCache gets past the check in closeEditor that would hold a
                    // refused editor open.
                    modified_ = false;
                    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                    return true;
                case CGridCellControl::EditorKey::Default: break;
                }
            }
        }
        return CGridCellDelegate::eventFilter(object, event);
    }

    bool modified() const { return modified_; }

private:
    // The text a control's editing window shows; its value where it shows no text of its own.
    static std::string editorText(QWidget* editor, const std::string& value)
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor))
            return line->text().toStdString();
        if (const auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->currentText().toStdString();
        if (const QVariant text = editor->property("text"); text.isValid())
            return text.toString().toStdString();
        return value;
    }

    // The control library hooks a widget when it is polished, and its hook delivers every event
    // itself, ahead of the filters installed before it. Polished here, the editor gets its hook
    // before the view installs the delegate's filter, which then sees Enter, Tab, Esc and focus
    // loss first, as it must to store and close the cell.
    static void takeHooksNow(QWidget* editor) { editor->ensurePolished(); }

    // A cell without a control has an empty optional, which equals neither id, so it is not taken
    // for a check box.
    bool isCheckCell(const QModelIndex& index) const
    {
        const std::optional<std::uint16_t> control = grid_.CellStyleAt(index.row(), index.column()).control;
        return control == kCtrlCheckBox || control == kCtrlCheckBoxEx;
    }

    // The first change of an edit sets the flag and tells the grid; later keys return at once. A
    // successful store clears the flag, so typing on in the same editor is announced again.
    void noteModified(ROWCOL row, ROWCOL column) const
    {
        if (modified_)
            return;
        modified_ = true;
        grid_.OnModifyCell(row, column);
    }

    CEditGrid& grid_;
    // Whether the open editor holds a change not yet stored. It is mutable because Qt declares
    // createEditor and setModelData const.
    mutable bool modified_ = false;
};

CEditGrid::CEditGrid(QWidget* parent) : CBaseGrid(parent), editDelegate_(std::make_unique<CEditCellDelegate>(*this))
{
    // A view does not take ownership of its delegate, so editDelegate_ has to keep it alive.
    setItemDelegate(editDelegate_.get());
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

CEditGrid::~CEditGrid()
{
    // The controls' windows may sit in the viewport; they go with their controls.
    controls_.clear();
}

// Null when the container is of another kind. The grid then offers no append row and deletes
// nothing, and new records are started without a data object.
CEditCnt* CEditGrid::editContainer() const
{
    return dynamic_cast<CEditCnt*>(m_pCnt);
}

// The window waits hidden in the viewport until an editor is opened with it. Registering an id a
// second time destroys the control that held it, so none of its editors may be open at that
// moment.
void CEditGrid::RegisterControl(std::uint16_t id, std::unique_ptr<CGridCellControl> control)
{
    if (QWidget* window = control ? control->Window() : nullptr) {
        window->setParent(viewport());
        window->hide();
    }
    controls_[id] = std::move(control);
}

CGridCellControl* CEditGrid::GetRegisteredControl(std::uint16_t id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second.get();
}

// Goes by the column's style, so a control set for a single cell is not found here. Null is a
// normal answer: an invalid index has column -1, which callers turn into 0, and that falls outside
// the range.
CGridCellControl* CEditGrid::ControlOf(ROWCOL column) const
{
    const auto& columns = Model().columns();
    if (column < 1 || column > columns.size())
        return nullptr;
    const CellStyle& style = columns[column - 1].style;
    return style.control ? GetRegisteredControl(*style.control) : nullptr;
}

// These are ids that CustomizeColumn can put into a column's style. One without an entry, as
// kCtrlEdit is here, gets the plain line edit from createEditor.
void CEditGrid::RegisterUserControls()
{
    CBaseGrid::RegisterUserControls();
    RegisterControl(kCtrlComboBox, createdControl<CVelGXComboBox>(CBS_DROPDOWN | WS_VSCROLL));
    RegisterControl(kCtrlGridComboBox, createdControl<CVelGridComboBox>(kDropListStyle));
    RegisterControl(CVelGridComboBox::idStoreString, createdControl<CVelRecordsetComboBox>(kDropListStyle));
    RegisterControl(kCtrlCurrencyEdit, std::make_unique<CVelGXCurrEdit>());
    RegisterControl(kCtrlCurrencyEditBlind, std::make_unique<CVelGXCurrEditBlind>());
    RegisterControl(kCtrlDateTime, std::make_unique<CVelGXDateTimeCtrl>(kCtrlDateTime));
    RegisterControl(kCtrlDateTimeEx, std::make_unique<CVelGXDateTimeCtrl>(kCtrlDateTimeEx));
}

bool CEditGrid::AllowsAppendRow() const
{
    const CEditCnt* container = editContainer();
    return container && container->GetAllowAdd();
}

void CEditGrid::OpenRecordset()
{
    // The model calls back with rows and columns counted from 0, and each callback adds 1 before
    // it reaches the grid's methods: the model's cell (4, 0) is row 5, column 1 here.
    GridEditing editing;
    editing.editable = [this](int row, int column) {
        return editable(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column) + 1);
    };
    editing.editText = [this](int row, int column) {
        return QString::fromStdString(editText(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column) + 1));
    };
    editing.store = [this](int row, int column, const QString& text) {
        return StoreText(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column) + 1, text.toStdString());
    };
    editing.pendingText = [this](int row, int column) {
        return pendingText(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column) + 1);
    };
    editing.appendRow = AllowsAppendRow();
    // The rows are read anew: changes not written belonged to the rows that go.
    pending_ = {};
    pendingRows_.reset();
    // Handed over before the base opens the rows, so that the model already has the append row and
    // the callbacks when the records arrive.
    Model().setEditing(std::move(editing));
    CBaseGrid::OpenRecordset();
}

// Gives the text of a cell whose record is waiting, or no value when there is nothing of its own
// to show. In an existing record that holds for the changed cells alone; in the append row also
// for the untouched ones, as there is no stored record behind them. Row 0 is turned away because
// pending_.row is 0 when nothing waits.
std::optional<QString> CEditGrid::pendingText(ROWCOL row, ROWCOL column) const
{
    if (row != pending_.row || row == 0)
        return std::nullopt;
    const long field = FieldOfColumn(column);
    const bool changed = pending_.values.contains(column);
    if (field < 0 || (!changed && row != AppendRow()))
        return std::nullopt;
    // Without a copy a changed cell shows its text as it was stored, unformatted, and an untouched
    // cell of a new record stays empty.
    ado::Recordset* rows = pendingRows();
    if (!rows)
        return changed ? std::optional<QString>(QString::fromStdString(pending_.values.at(column))) : QString();
    const CellStyle& style = Model().columns()[column - 1].style;
    return QString::fromStdString(const_cast<CEditGrid*>(this)->CellText(*rows, field, style));
}

// Builds the copy on first use and keeps it until the changes alter. It gets the field definitions
// and one record, filled from the stored one, and then the waiting values on top. A record holding
// 5 and "abc", with "xyz" waiting for the second field, becomes 5 and "xyz". A failure gives null,
// and the next call tries again.
ado::Recordset* CEditGrid::pendingRows() const
{
    if (pendingRows_)
        return pendingRows_.get();
    const RecordsetPtr rs = GetRecordset();
    if (!rs || pending_.row == 0)
        return nullptr;
    try {
        auto copy = ado::Recordset::create();
        CopyRsFieldDefs(*rs, *copy);
        copy->open();
        copy->addNew();
        // A new record has no stored values to start from, so its copy holds just what the user
        // has entered.
        if (pending_.row != AppendRow() && Model().positionOn(static_cast<int>(pending_.row) - 1))
            for (long f = 0; f < rs->fields().count(); ++f)
                if (rs->fields()[f].type() != ado::adGUID)
                    copy->fields()[f].setValue(rs->fields()[f].value());
        for (const auto& [column, value] : pending_.values)
            if (const long f = FieldOfColumn(column); f >= 0)
                StoreCellText(copy->fields().item(f), value);
        // The cursor has to stand on the one record, since CellText treats a recordset at its
        // beginning or end in another way.
        copy->update();
        copy->moveFirst();
        pendingRows_ = std::move(copy);
    } catch (const base::Error&) {
        return nullptr;
    }
    return pendingRows_.get();
}

void CEditGrid::OnGridInitialUpdate()
{
    CBaseGrid::OnGridInitialUpdate();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (const ROWCOL append = AppendRow(); append && GetColCount() > 0)
        SetCurrentCell(append, 1);
    else if (Model().records() > 0 && GetColCount() > 0)
        SetCurrentCell(1, 1);
}

void CEditGrid::Customize()
{
    CBaseGrid::Customize();
    // Set again after the base, so that cells and not whole rows stay selectable whatever the
    // base's customisation chose.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

long CEditGrid::OnSetReadOnly(int readOnly)
{
    // editable and ComposeStyleRowCol look at the flag at every call, so a repaint is enough to
    // show the change.
    m_bReadOnly = readOnly ? 1 : 0;
    viewport()->update();
    return TRUE;
}

HRESULT CEditGrid::CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field)
{
    const HRESULT base = CBaseGrid::CustomizeColumn(column, columnStyle, headerStyle, field);
    if (FAILED(base))
        return base;
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    // The base has already styled the column by now, but without its configuration record no
    // control can be chosen.
    if (!m_pCnt || !Configuration() || !record)
        return E_FAIL;
    const auto type = static_cast<VelFieldType>(record->nCellType);
    if (type == vftText) {
        columnStyle.control = kCtrlEdit;
        // A field defined with 40 characters gives a maxLength of 40; a size of 0 or less sets no
        // limit.
        if (field && isTextField(field->type()) && field->definedSize() > 0)
            columnStyle.maxLength = static_cast<int>(field->definedSize());
    } else {
        if (!record->strFormat.empty() && type != vftImage)
            columnStyle.userAttributes[kAttrFieldFormat] = record->strFormat;
        columnStyle.control = ControlForFieldType(type);
        // Has to follow the general choice above, which it replaces: a read-only amount, date or
        // choice gets a control that only displays.
        if (record->bReadOnly && type == vftAmount)
            columnStyle.control = kCtrlCurrencyStatic;
        else if (record->bReadOnly && (type == vftDate || type == vftChoice))
            columnStyle.control = kCtrlStatic;
        AddStyleUserAttributes(type, &columnStyle);
        if (type == vftComboBox)
            columnStyle.choiceList = record->strCellParams;
    }
    columnStyle.readOnly = record->bReadOnly != 0;
    return base;
}

void CEditGrid::ComposeStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    const CVelColInfoCustImpl* record = row > 0 && column > 0 ? ColumnRecord(column) : nullptr;
    if (record && !style.interior && record->bReadOnly && record->clrRowBack == kDefaultColor)
        style.textColour = sysColour(COLOR_BTNSHADOW);
    // Comes after the column's test, so in a read-only grid the grey replaces the button shadow
    // set above. Row 0 keeps its background and changes only its text colour.
    if (m_bReadOnly) {
        if (row > 0)
            style.interior = GridBackColour();
        // kDefaultColor means that the list has no colour of its own for disabled text, and the
        // system's grey steps in.
        const COLORREF own = m_pCnt ? m_pCnt->GetListColours()[lcDisabledText] : kDefaultColor;
        style.textColour = own == kDefaultColor ? sysColour(COLOR_GRAYTEXT) : own;
    }
    // The column's own colours are laid over these.
    CBaseGrid::ComposeStyleRowCol(row, column, style);
}

void CEditGrid::GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    CBaseGrid::GetStyleRowCol(row, column, style);
    const QModelIndex current = currentIndex();
    if (row == 0 || !current.isValid() || !hasFocus() || static_cast<ROWCOL>(current.row()) + 1 != row ||
        static_cast<ROWCOL>(current.column()) + 1 != column || !selectionModel()->isSelected(current))
        return;
    // Laid over what the base has set, so the base has to be called first.
    style.interior = sysColour(COLOR_WINDOW);
    style.textColour = sysColour(COLOR_WINDOWTEXT);
}

std::string CEditGrid::CellText(ado::Recordset& rs, long field, const CellStyle& style)
{
    if (rs.state() == ado::adStateOpen && (rs.bof() || rs.eof())) {
        // Off the records only a read-only amount, date or choice column reads as a list's does.
        const CVelColInfoCustImpl* record = ColumnRecord(GetColFromField(field));
        const bool asList = record && record->bReadOnly &&
                            (record->nCellType == vftAmount || record->nCellType == vftDate || record->nCellType == vftChoice);
        return asList ? CBaseGrid::CellText(rs, field, style) : ConvertFieldToString(rs, static_cast<int>(field));
    }
    // On a record, the registered control gets the first chance to form the text from the raw
    // value; when it declines, or there is none, the base formats the field.
    CGridCellControl* control = style.control ? GetRegisteredControl(*style.control) : nullptr;
    if (control) {
        std::string text;
        const std::string value = ConvertFieldToString(rs, static_cast<int>(field));
        long position = 0;
        try {
            position = rs.absolutePosition();
        } catch (const base::Error&) {
            position = 0;
        }
        // ADO reports an unknown position as a negative number. That and a failed call both reach
        // the control as row 0.
        if (control->GetControlText(text, static_cast<ROWCOL>(std::max(position, 0L)), GetColFromField(field), value, style))
            return text;
    }
    return CBaseGrid::CellText(rs, field, style);
}

// Turns the model's row into the grid's: 7 becomes 8, and a negative row, which stands for none,
// becomes 0.
ROWCOL CEditGrid::AppendRow() const
{
    const int row = Model().appendRow();
    return row < 0 ? 0 : static_cast<ROWCOL>(row) + 1;
}

bool CEditGrid::editable(ROWCOL row, ROWCOL column) const
{
    const RecordsetPtr rs = GetRecordset();
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    // A column without a field stays editable: its flush refuses the text and says why.
    if (m_bReadOnly || !rs || rs->lockType() == ado::adLockReadOnly || !record || record->bReadOnly)
        return false;
    // With 7 records and an append row, rows 1 to 8 can be edited. Without one AppendRow gives 0,
    // so row 8 fails, and the test for at least 1 keeps row 0 from matching that 0.
    return row >= 1 && (static_cast<long>(row) <= Model().records() || row == AppendRow());
}

// A waiting change is returned before the stored value, so reopening a cell shows what the user
// last entered.
std::string CEditGrid::editText(ROWCOL row, ROWCOL column) const
{
    if (row == pending_.row)
        if (const auto found = pending_.values.find(column); found != pending_.values.end())
            return found->second;
    const long field = FieldOfColumn(column);
    // positionOn brings the recordset to the row, because ConvertFieldToString reads the current
    // record. The append row has no record, so its untouched cells start empty.
    if (field < 0 || row == AppendRow() || !Model().positionOn(static_cast<int>(row) - 1))
        return {};
    return ConvertFieldToString(*GetRecordset(), static_cast<int>(field));
}

bool CEditGrid::StoreText(ROWCOL row, ROWCOL column, const std::string& text)
{
    // This refusal only leaves its cause in lastStoreError_; the later ones go through refuse,
    // which may also show them at the cell.
    if (!editable(row, column)) {
        lastStoreError_ = "Tej komórki nie można zmieniać.";
        return false;
    }
    const CellStyle style = CellStyleAt(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
    // Characters are counted in the QString and not in the UTF-8 bytes: "żółw" has length 4 here,
    // though it takes 7 bytes.
    if (style.maxLength && static_cast<int>(QString::fromStdString(text).size()) > *style.maxLength) {
        refuse(row, column, "Tekst jest za długi: to pole mieści najwyżej " + std::to_string(*style.maxLength) + " znaków.");
        return false;
    }
    std::string value = text;
    // The control translates the text it shows into the value behind it. An empty text bypasses
    // it, so clearing a choice cell is not refused as an unknown choice.
    if (CGridCellControl* control = ControlOf(column);
        control && !value.empty() && !control->ConvertControlTextToValue(value, row, column, style)) {
        refuse(row, column, "„" + text + "” nie jest jedną z wartości do wyboru.");
        return false;
    }
    return storeValue(row, column, value);
}

void CEditGrid::toggleCheckCell(ROWCOL row, ROWCOL column)
{
    const RecordsetPtr rs = GetRecordset();
    const long field = FieldOfColumn(column);
    if (!rs || field < 0 || !editable(row, column))
        return;
    const bool ticked = CheckCellValue(editText(row, column));
    // A Boolean field reads only "TRUE" as true; a number field takes the box's 1 and 0.
    const bool boolean = rs->fields().item(field).type() == ado::adBoolean;
    // A ticked number cell takes 0 and a clear Boolean one takes TRUE.
    const char* text = boolean ? (ticked ? "FALSE" : "TRUE") : (ticked ? "0" : "1");
    std::string why; // a refusal is told at the cell by the store itself
    SetCellText(row, column, text, why);
}

bool CEditGrid::SetCellText(ROWCOL row, ROWCOL column, const std::string& text, std::string& why)
{
    // Checked here although StoreText checks it too, so that an attempt on a locked cell does not
    // tell the dialog it is modified.
    if (!editable(row, column)) {
        why = "Tej komórki nie można zmieniać.";
        return false;
    }
    OnModifyCell(row, column);
    if (StoreText(row, column, text))
        return true;
    why = lastStoreError_;
    return false;
}

// The control has already turned its text into a value, so StoreText's translation is passed over.
// The editor's text is unused here.
bool CEditGrid::StoreEditorValue(ROWCOL row, ROWCOL column, const std::string&, const std::string& value)
{
    return storeValue(row, column, value);
}

// Checks the value against the field's type and adds it to the waiting record; the field itself is
// not written here. Both StoreText and StoreEditorValue end in this method.
bool CEditGrid::storeValue(ROWCOL row, ROWCOL column, const std::string& value)
{
    lastStoreError_.clear();
    const RecordsetPtr rs = GetRecordset();
    const long fieldIndex = FieldOfColumn(column);
    if (!rs || !editable(row, column))
        return false;
    if (fieldIndex < 0) {
        refuse(row, column, "You have tried to modify the value of an unbound field");
        return false;
    }
    // A text that is no value of the field is refused as the cell is left; the record keeps it
    // with its other changes until it is written.
    std::string why;
    try {
        // A conversion that fails without giving a cause is let through here, and the value is
        // judged again when the record is written.
        if (!CellTextToValue(value, rs->fields().item(fieldIndex).type(), why) && !why.empty()) {
            refuse(row, column, why);
            return false;
        }
    } catch (const base::Error&) {
        refuse(row, column, "Unable to store fields at this time");
        return false;
    }
    // Just one record can wait at a time. With changes waiting in row 5, a value for row 3 first
    // has row 5 written, and if that fails row 3 takes nothing.
    if (pending_.row != 0 && pending_.row != row && !WriteRecord())
        return false;
    pending_.row = row;
    pending_.values[column] = value;
    // The copy was built from the earlier values and the model may still hold the row's old text,
    // so both have to go before the next paint.
    pendingRows_.reset();
    Model().forgetRow(static_cast<int>(row) - 1);
    return true;
}

// Positions on the record or adds one, stores the waiting values field by field and finishes with
// one update. On success pending_ is emptied; on failure the recordset is put back and pending_
// stays, so the user can correct the record and try again.
bool CEditGrid::WriteRecord(std::string* message)
{
    // A call that comes back in while the record is being written also gets true, so the same
    // changes are not written twice.
    if (pending_.row == 0 || writing_)
        return true;
    const RecordsetPtr rs = GetRecordset();
    // With no recordset left there is nowhere to write to: the changes are dropped and the caller
    // may go on.
    if (!rs) {
        pending_ = {};
        pendingRows_.reset();
        return true;
    }
    writing_ = true;
    const ROWCOL row = pending_.row;
    const bool adding = row == AppendRow();
    // Names a cell for the message even when the failure comes before the first value is stored.
    // The map is ordered by column, so this is the leftmost changed one. An update that fails is
    // reported at the last column stored.
    ROWCOL failedColumn = pending_.values.empty() ? 1 : pending_.values.begin()->first;
    std::string why;
    try {
        const bool started = adding ? PreUpdateRecordset(row) : Model().positionOn(static_cast<int>(row) - 1);
        if (started) {
            for (const auto& [column, value] : pending_.values) {
                failedColumn = column;
                if (const std::optional<std::string> refused = StoreCellText(rs->fields().item(FieldOfColumn(column)), value)) {
                    why = *refused;
                    break;
                }
            }
            // Runs once, after every value has been accepted; a refused value leaves the loop
            // early and no update is attempted.
            if (why.empty())
                rs->update();
        } else if (!adding) {
            why = "Nie można zapisać wiersza: nie ma go już w zestawie rekordów.";
        } else {
            // PreUpdateRecordset has reported this cause through refuse already. Taking over the
            // same text lets the comparison further down avoid showing it twice.
            why = lastStoreError_;
        }
    } catch (const base::Error& error) {
        why = std::string("Nie można zapisać wiersza: ") + error.what();
    }
    writing_ = false;
    // A new record still in add mode counts as not written even when nobody gave a cause.
    if (!why.empty() || (adding && rs->editMode() == ado::adEditAdd)) {
        // The record goes back to what it was (a new one is not added), so grid and data agree;
        // the user's changes wait in the grid.
        try {
            // PreUpdateRecordset may have cancelled the record already, so the edit mode is asked
            // first. A failure to cancel is passed over, as the first cause is the one to report.
            if (rs->editMode() != ado::adEditNone)
                rs->cancelUpdate();
        } catch (const base::Error&) {
        }
        if (!why.empty() && why != lastStoreError_)
            refuse(row, failedColumn, why);
        if (message)
            *message = why;
        Model().forgetRow(static_cast<int>(row) - 1);
        return false;
    }
    // Emptied before the model is told, so that its next read finds the stored record and not the
    // waiting texts.
    pending_ = {};
    pendingRows_.reset();
    // A new record adds a row to the model, while a changed one needs only its own row read again.
    if (adding)
        Model().recordAppended();
    else
        Model().forgetRow(static_cast<int>(row) - 1);
    UpdateSum();
    return true;
}

void CEditGrid::DropRecord()
{
    if (pending_.row == 0)
        return;
    // The row number is taken before pending_ is emptied. The recordset needs no cancelling, as
    // the waiting values have not been left in it.
    const int row = static_cast<int>(pending_.row) - 1;
    pending_ = {};
    pendingRows_.reset();
    Model().forgetRow(row);
    viewport()->update();
}

void CEditGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A move within the record writes nothing: with row 5 waiting, going from column 2 to column 3
    // of that row stays on it, while going to row 6 leaves it. No current cell at all counts as
    // leaving too.
    const bool leaving = pending_.row != 0 && !writing_ && (!current.isValid() || static_cast<ROWCOL>(current.row()) + 1 != pending_.row);
    const bool written = !leaving || WriteRecord();
    CBaseGrid::currentChanged(current, previous);
    // A record that cannot be written keeps the user on it.
    if (!written && pending_.row != 0) {
        ROWCOL row = 0;
        ROWCOL column = 0;
        // refuse may have put the current cell on the column at fault already, and then it stays
        // there. Otherwise the cell returns to the column it came from. Setting it calls this
        // method again, but on the waiting row, so no second write starts.
        if (!GetCurrentCell(row, column) || row != pending_.row)
            SetCurrentCell(pending_.row, previous.isValid() ? static_cast<ROWCOL>(previous.column()) + 1 : 1);
    }
}

// A new record of a data object gets its key and its link to the parent from the object first; a
// record the object could not prepare is not added at all.
bool CEditGrid::PreUpdateRecordset(ROWCOL row)
{
    const RecordsetPtr rs = GetRecordset();
    if (!rs)
        return false;
    // The new record is opened before InitNewRow is called, so that the object has a record to put
    // the key and the link into.
    rs->addNew();
    CEditCnt* container = editContainer();
    // Rows from a recordset that was handed over have no object to ask, so the empty record is
    // enough.
    if (!container || !container->GetUseDataSet() || !container->GetDataSet())
        return true;
    com::Variant newKey;
    const HRESULT hr =
        container->GetDataSet()->InitNewRow(container->GetDataSetRecordsetNr(), container->GetParentId(), &newKey);
    if (SUCCEEDED(hr))
        return true;
    // Cancelled before the message is shown, so no half-prepared record stays open while the user
    // reads it.
    rs->cancelUpdate();
    refuse(row, 1, "Nie można dodać wiersza: " + com::errorText(hr));
    return false;
}

void CEditGrid::refuse(ROWCOL row, ROWCOL column, const std::string& why)
{
    // Kept even when nothing is shown, because UpdateIfNeeded and DeleteRows tell a failed store
    // by this text. A hidden grid, or one with warnings off, therefore refuses silently but still
    // reports the cause.
    lastStoreError_ = why;
    if (m_bDisplayWarnings && isVisible()) {
        SetCurrentCell(row, column);
        // A cell that refuses without a word only keeps the current cell. A warning's first line,
        // when it has more than one, is its caption.
        if (!why.empty()) {
            const auto feed = why.find('\n');
            const std::string caption = feed == std::string::npos ? std::string() : why.substr(0, feed);
            const std::string text = feed == std::string::npos ? why : why.substr(feed + 1);
            TipMsgBox(text.c_str(), caption.c_str(), MB_ICONINFORMATION);
        }
    }
}

void CEditGrid::OnModifyCell(ROWCOL, ROWCOL)
{
    if (QWidget* parent = parentWidget())
        ui::sendMessage(parent, WM_VEL_SETMODIFIED, 1, ui::toLParam(static_cast<QWidget*>(this)));
}

// Works in two stages: the text in an open editor goes into the waiting record first, and then
// that record goes to the recordset. The other way round, the last text typed would miss the
// write.
BOOL CEditGrid::UpdateIfNeeded(std::string* message)
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()); editor || editDelegate_->modified()) {
            // Emptied first, so that a cause found after the commit belongs to this commit and not
            // to an earlier one.
            lastStoreError_.clear();
            // Read before the commit, since a successful store clears the flag.
            const bool wasModified = editDelegate_->modified();
            if (editor)
                commitData(editor);
            if (wasModified && !lastStoreError_.empty()) {
                if (message)
                    *message = lastStoreError_;
                return FALSE;
            }
            // Reached when nothing was refused with a cause; after such a refusal the editor stays
            // open with the user's text.
            if (editor)
                closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    if (pending_.row != 0)
        return WriteRecord(message) ? TRUE : FALSE;
    return CBaseGrid::UpdateIfNeeded(message);
}

void CEditGrid::keyPressEvent(QKeyEvent* event)
{
    // Shift+Delete goes on to the base, and while a cell is open Delete belongs to its text and
    // not to the record.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier) &&
        state() != QAbstractItemView::EditingState) {
        ui::guarded(this, [this] { OnDelete(); });
        return;
    }
    // Esc with no cell open throws the record's changes away; a new row is not added.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier) &&
        state() != QAbstractItemView::EditingState && pending_.row != 0) {
        DropRecord();
        return;
    }
    CBaseGrid::keyPressEvent(event);
}

bool CEditGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    CGridCellControl* control = index.isValid() ? ControlOf(static_cast<ROWCOL>(index.column()) + 1) : nullptr;
    QWidget* window = control ? control->Window() : nullptr;
    // Noted before the base call, which may show the window; afterwards a fresh opening could not
    // be told from a window that was already up.
    const bool wasOpen = window && window->isVisible();
    if (!CBaseGrid::edit(index, trigger, event))
        return false;
    // The key that opened the editor has reached it by now: the grid shows the open cell at once
    // and the control goes on from the character.
    if (trigger == AnyKeyPressed && window && !wasOpen && window->isVisible()) {
        viewport()->repaint();
        control->OnGridChar();
    }
    return true;
}

void CEditGrid::commitData(QWidget* editor)
{
    // setModelData returns early for an untouched editor and leaves the flag alone, so an old
    // refusal would otherwise hold that editor open too.
    editRefused_ = false;
    CBaseGrid::commitData(editor);
}

void CEditGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The flag is cleared whichever way this goes, so one refusal holds back one closing.
    // Discarding the edit with RevertModelCache closes the editor in any case.
    if (!std::exchange(editRefused_, false) || hint == QAbstractItemDelegate::RevertModelCache || !editor) {
        CBaseGrid::closeEditor(editor, hint);
        return;
    }
    // The user's text stays in the cell's editor, the cause shown; the current cell goes back there
    // once the move that tried to leave it is over.
    const QPersistentModelIndex cell(indexAt(editor->geometry().center()));
    // The editor is the timer's context, so nothing runs if it is destroyed first. The persistent
    // index follows its cell if rows move before then, or turns invalid when the cell is gone.
    QTimer::singleShot(0, editor, [this, editor, cell] {
        if (cell.isValid() && currentIndex() != cell)
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        editor->setFocus();
    });
}

void CEditGrid::OnDelete()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    // The append row lies past the records: with 7 of them, row 8 has nothing to delete.
    if (!GetCurrentCell(row, column) || static_cast<long>(row) > Model().records())
        return;
    CEditCnt* container = editContainer();
    if (container && container->GetAllowDel())
        OnDeleteRow(row);
}

void CEditGrid::OnDeleteRow(ROWCOL row)
{
    DeleteRows({row}, {row});
    // DeleteRows does not work the sums out again after deleting, so it is done here.
    if (m_pCnt && m_pCnt->IsSummaryGridPresent())
        UpdateSum();
}

// Settles the open editor and the waiting record, turns the ranges into positions, deletes them
// and reads the model anew. When the first test turns the call down, result is left as it was;
// after that it holds 0 until every record has been deleted.
void CEditGrid::DeleteRows(const std::vector<ROWCOL>& firsts, const std::vector<ROWCOL>& lasts, int* result)
{
    CEditCnt* container = editContainer();
    if (!container || !container->GetAllowDel() || firsts.size() != lasts.size() || firsts.empty())
        return;
    if (result)
        *result = 0;
    const RecordsetPtr rs = GetRecordset();
    if (!rs || rs->state() != ado::adStateOpen || rs->lockType() == ado::adLockReadOnly)
        return;
    ROWCOL row = 0;
    ROWCOL column = 0;
    const bool hadCell = GetCurrentCell(row, column);
    // Both ends of a range belong to it.
    const auto inRanges = [&](ROWCOL r) {
        for (std::size_t i = 0; i < firsts.size(); ++i)
            if (r >= firsts[i] && r <= lasts[i])
                return true;
        return false;
    };
    // A cell being typed into a row that goes is dropped; elsewhere it is stored first.
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex())) {
            if (!inRanges(row)) {
                lastStoreError_.clear();
                commitData(editor);
                if (!lastStoreError_.empty())
                    return;
            }
            // Closed with a revert, so a text that belongs to a deleted row is not committed, and
            // one stored just above is not stored again.
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    // The record being edited is given up when it goes, else written first; one that cannot be
    // written deletes nothing.
    if (pending_.row != 0 && inRanges(pending_.row))
        DropRecord();
    else if (!WriteRecord())
        return;
    // The ranges become single positions, cut off at the last record. With 6 records, the ranges 2
    // to 4 and 4 to 9 give 2, 3, 4, 4, 5, 6. The second 4 is removed, as deleting at that position
    // twice would take a record that had moved up into it.
    std::vector<long> positions;
    for (std::size_t i = 0; i < firsts.size(); ++i)
        for (ROWCOL r = firsts[i]; r <= lasts[i] && static_cast<long>(r) <= Model().records(); ++r)
            positions.push_back(static_cast<long>(r));
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    bool deletedAll = true;
    {
        const CGridLockUpdater lock(this);
        // From the last record up, so that the positions still to come stay where they were.
        for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
            try {
                rs->setAbsolutePosition(*position);
                rs->deleteRecords();
            } catch (const base::Error&) {
                deletedAll = false;
                break;
            }
        }
        // Done after a refusal as well, since records deleted before it are already gone.
        Model().reload();
        if (deletedAll)
            clearSelection();
    }
    if (!deletedAll) {
        // The records deleted before the refused one stay deleted; the user sees the rows that are left.
        Rollback();
    }
    // After a full deletion the cell goes up to the first deleted row; after a refusal it stays put.
    if (hadCell)
        moveAfterDelete(deletedAll ? *std::min_element(firsts.begin(), firsts.end()) : row, row, column);
    viewport()->update();
    if (deletedAll && result)
        *result = 1;
}

// Picks a cell that still exists. A cell at or below the first deleted row goes to that row, one
// above it stays: after deleting rows 3 and 4, a cell in row 4 goes to row 3. If row 6 was the
// last and is deleted, 5 rows remain and the cell goes to row 5. With no rows left there is no
// current cell.
void CEditGrid::moveAfterDelete(ROWCOL firstDeleted, ROWCOL row, ROWCOL column)
{
    const ROWCOL rows = static_cast<ROWCOL>(Model().rowCount());
    if (rows == 0) {
        setCurrentIndex({});
        return;
    }
    if (row >= firstDeleted)
        row = firstDeleted;
    SetCurrentCell(std::min(row, rows), column);
}

// The sum row.

bool CEditSumGrid::GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    if (!CBaseSumGrid::GetStyleRowCol(row, column, style))
        return false;
    CBaseGrid* grid = m_pCnt ? m_pCnt->Grid() : nullptr;
    if (!grid || grid->GetStyleRowColForSummary(this, row, column, style))
        return true;
    com::Variant value;
    std::string text;
    // When the column has no aggregate or it gives no text, the style keeps the value the base
    // left in it.
    if (grid->CalculateColumn(column, value) && GridSumText(value, text))
        style.value = text;
    return true;
}

HRESULT CEditSumGrid::CustomizeColumn(ROWCOL column, CellStyle& style)
{
    const HRESULT base = CBaseSumGrid::CustomizeColumn(column, style);
    if (FAILED(base))
        return base;
    CBaseGrid* grid = m_pCnt ? m_pCnt->Grid() : nullptr;
    const CVelColInfoCustImpl* record = grid ? grid->ColumnRecord(column) : nullptr;
    if (!record || !m_pCnt->GetCfg())
        return E_FAIL;
    if (record->nCellType == vftAmount) {
        // Chosen as for the grid's own amount columns, so a sum is formatted by the same control
        // as the amounts above it.
        style.control = record->bReadOnly ? std::uint16_t{kCtrlCurrencyStatic} : ControlForFieldType(vftAmount);
        AddStyleUserAttributes(vftAmount, &style);
    }
    return base;
}

} // namespace qx::controls
