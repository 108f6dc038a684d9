/*
 * Loads RTF from a recordset field into a Qt text control, lets the user format it from a tool bar
 * and writes it back. On load the field goes into m_pStream, is read in pieces through
 * StreamInCallback and OnStreamIn and is parsed by RtfToDocument; saving runs through
 * DocumentToRtf, OnStreamOut and a new stream. RegisterUpdates ties each command to a rule for its
 * enabled and checked state, which UpdateCommands applies after a command and on idle. Until
 * SubclassControls has found the control and built the bar, loading, saving and updating return
 * early.
 */
#include "controls/dialogs/richeditdlg.h"

#include "controls/dialogs/fieldpersistence.h"
#include "controls/dialogs/rtfconvert.h"
#include "controls/views/resources.h"
#include "controls/views/tooltip.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtGui/QIcon>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qx::controls {

namespace {

// One entry of the tool bar. The tip is UTF-8 and becomes both the action's text and its tool tip;
// it is null for a separator. Checkable entries are those whose button shows a state of the text,
// so they take part in showIndeterminate.
struct ToolCommand {
    UINT id;
    const char* tip;
    bool checkable;
};

// The tool bar in its order; 0 stands for a separator.
constexpr ToolCommand commands[] = {
    {ID_RE_CUT, "Wytnij", false},
    {ID_RE_COPY, "Kopiuj", false},
    {ID_RE_PASTE, "Wklej", false},
    {0, nullptr, false},
    {ID_RE_UNDO, "Cofnij", false},
    {ID_RE_REDO, "Przywróć", false},
    {0, nullptr, false},
    {ID_RE_BOLD, "Pogrubienie", true},
    {ID_RE_ITALIC, "Kursywa", true},
    {ID_RE_UNDERLINE, "Podkreślenie", true},
    {ID_RE_FONT, "Czcionka", false},
    {0, nullptr, false},
    {ID_RE_LEFT, "Wyrównianie do lewej", true},
    {ID_RE_CENTER, "Wyrównanie do środka", true},
    {ID_RE_RIGHT, "Wyrównanie do prawej", true},
    {0, nullptr, false},
    {ID_RE_NUMBERING, "Numerowanie", true},
    {ID_RE_BULLETS, "Wypunktowanie", true},
};

// The tool bar's resource: its strip is drawn in the 3-D greys, which follow the colour scheme.
constexpr const char* kToolBarResource = "IDR_TOOLBAR_RE";

// Registers the picture strip once per process, however many dialogs are opened. The zeros of the
// command table go in too, so the resource's command list keeps the places of the separators.
void registerToolBarResource()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ToolBarResource resource{QStringLiteral(":/qvpallido/IDR_TOOLBAR_RE"), QSize(16, 15), {}};
        for (const ToolCommand& command : commands)
            resource.commands.push_back(command.id);
        RegisterToolBarResource(kToolBarResource, std::move(resource));
    });
}

// Whether a character format has the effect of the command.
bool hasEffect(const QTextCharFormat& format, UINT id)
{
    // The default case answers for ID_RE_UNDERLINE, so another character command needs a case of
    // its own here.
    switch (id) {
    case ID_RE_BOLD: return format.fontWeight() >= QFont::Bold;
    case ID_RE_ITALIC: return format.fontItalic();
    default: return format.fontUnderline();
    }
}

// The selection's state of a value taken per character (or per paragraph): 1 when every one
// matches, 0 when none does, 2 when some do (the format then does not know it).
template <class Matches>
int stateOver(int start, int end, Matches matches)
{
    // Matches of yes, no, yes leave any true and all false, which gives 2. An empty range would
    // give 1, so the caller has to pass at least one position.
    bool any = false;
    bool all = true;
    for (int at = start; at <= end; ++at) {
        const bool match = matches(at);
        any = any || match;
        all = all && match;
    }
    return all ? 1 : any ? 2 : 0;
}

// The effect over the selection's characters (the caret's when none).
int effectState(const QTextCursor& cursor, UINT id)
{
    // Without a selection there is no range to probe, and the caret's own format gives a plain 1
    // or 0.
    if (!cursor.hasSelection())
        return hasEffect(cursor.charFormat(), id) ? 1 : 0;
    QTextCursor probe(cursor.document());
    // QTextCursor::charFormat describes the character before the position, hence the start moved
    // on by one: a selection from 3 to 6 probes positions 4, 5 and 6, which stand for the
    // characters 3, 4 and 5. A separate probe cursor leaves the given one where it is.
    return stateOver(cursor.selectionStart() + 1, cursor.selectionEnd(), [&](int position) {
        probe.setPosition(position);
        return hasEffect(probe.charFormat(), id);
    });
}

// The paragraphs the selection touches, from the first.
std::vector<QTextBlock> selectedBlocks(const QTextCursor& cursor)
{
    std::vector<QTextBlock> blocks;
    const QTextDocument* document = cursor.document();
    // A block counts when it starts at or before the selection's end, so a selection that stops
    // right at the start of a paragraph includes that paragraph. With no selection the start
    // equals the end, and the caret's paragraph is found.
    for (QTextBlock block = document->findBlock(cursor.selectionStart());
         block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next())
        blocks.push_back(block);
    return blocks;
}

// A paragraph value over the selected paragraphs: 2 when they differ in it, else whether the
// first one's is the button's.
template <class Value>
int paragraphState(const QTextCursor& cursor, Value value, decltype(value(QTextBlock())) button)
{
    const std::vector<QTextBlock> blocks = selectedBlocks(cursor);
    if (blocks.empty())
        return 0;
    // The other paragraphs are compared with the first, not with the button. One left and one
    // centred paragraph therefore give 2 for all three alignment buttons, while two centred ones
    // give 1 for the centre button and 0 for the others.
    const auto first = value(blocks.front());
    for (const QTextBlock& block : blocks)
        if (value(block) != first)
            return 2;
    return first == button ? 1 : 0;
}

// Reduces a block's alignment to exactly one of left, centre or right, so that paragraphState can
// compare it with a button by equality. Justified text has no button of its own and counts as
// left.
Qt::Alignment horizontalAlignment(const QTextBlock& block)
{
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return alignment & (Qt::AlignHCenter | Qt::AlignRight) ? alignment & (Qt::AlignHCenter | Qt::AlignRight)
                                                           : Qt::AlignLeft;
}

// 0 none, 1 bullets, 2 numbers, as the paragraph format counts numbering.
int numberingOf(const QTextBlock& block)
{
    // A list of any style other than ListDecimal counts as bullets.
    const QTextList* list = block.textList();
    if (!list)
        return 0;
    return list->format().style() == QTextListFormat::ListDecimal ? 2 : 1;
}

// An indeterminate button shows its picture greyed and stays usable.
constexpr const char* kOwnIconProperty = "qxOwnIcon";

// Shows a mixed state by swapping the action's icon. The original icon is put away in a property
// on the first call, because from then on action->icon() may already be the greyed one, and
// greying that again would lose the original for good.
void showIndeterminate(QAction* action, bool indeterminate)
{
    if (!action->property(kOwnIconProperty).isValid())
        action->setProperty(kOwnIconProperty, QVariant::fromValue(action->icon()));
    const QIcon own = action->property(kOwnIconProperty).value<QIcon>();
    if (indeterminate) {
        action->setChecked(false);
        QIcon greyed;
        // The disabled look of each size is drawn into an ordinary pixmap, so the action looks
        // grey without being disabled and can still be clicked.
        for (const QSize& size : own.availableSizes())
            greyed.addPixmap(own.pixmap(size, QIcon::Disabled));
        action->setIcon(greyed);
    } else {
        action->setIcon(own);
    }
}

QTextListFormat::Style styleOf(bool bullets)
{
    return bullets ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
}

} // namespace

CRichEditDlg::CRichEditDlg(UINT templateId, UINT richEditId, ado::Field* field, QWidget* parent)
    : CFlgDialog(templateId, parent), m_nRichEditID(richEditId), m_pField(field)
{
    RegisterUpdates();
}

CRichEditDlg::CRichEditDlg(const char* templateName, UINT richEditId, ado::Field* field, QWidget* parent)
    : CFlgDialog(templateName, parent), m_nRichEditID(richEditId), m_pField(field)
{
    RegisterUpdates();
}

// Only exchanges the pointer; the control keeps its text until the next load, and a save from now
// on goes to the new field.
void CRichEditDlg::SetRTFField(ado::Field* field)
{
    m_pField = field;
}

// Called from the constructors, before SubclassControls has found the control. The handlers
// therefore test m_RichEdit each time they run instead of relying on it here.
void CRichEditDlg::RegisterUpdates()
{
    const auto selected = [this] { return m_RichEdit && m_RichEdit->textCursor().hasSelection(); };
    onUpdate(ID_RE_CUT, [selected](qx::ui::CommandUpdate& u) { u.enable(selected()); });
    onUpdate(ID_RE_COPY, [selected](qx::ui::CommandUpdate& u) { u.enable(selected()); });
    onUpdate(ID_RE_PASTE, [this](qx::ui::CommandUpdate& u) { u.enable(m_RichEdit && m_RichEdit->canPaste()); });
    onUpdate(ID_RE_UNDO,
             [this](qx::ui::CommandUpdate& u) { u.enable(m_RichEdit && m_RichEdit->document()->isUndoAvailable()); });
    onUpdate(ID_RE_REDO,
             [this](qx::ui::CommandUpdate& u) { u.enable(m_RichEdit && m_RichEdit->document()->isRedoAvailable()); });
    onUpdate(ID_RE_FONT, [](qx::ui::CommandUpdate& u) { u.enable(true); });
    for (const UINT id : {ID_RE_BOLD, ID_RE_ITALIC, ID_RE_UNDERLINE})
        onUpdate(id, [this, id](qx::ui::CommandUpdate& u) {
            u.enable(true);
            u.setCheck(m_RichEdit ? effectState(m_RichEdit->textCursor(), id) : 0);
        });
    const std::pair<UINT, Qt::Alignment> alignments[] = {
        {ID_RE_LEFT, Qt::AlignLeft}, {ID_RE_CENTER, Qt::AlignHCenter}, {ID_RE_RIGHT, Qt::AlignRight}};
    for (const auto& [id, alignment] : alignments)
        onUpdate(id, [this, alignment](qx::ui::CommandUpdate& u) {
            u.enable(true);
            u.setCheck(m_RichEdit ? paragraphState(m_RichEdit->textCursor(), horizontalAlignment, alignment) : 0);
        });
    // The kinds 1 and 2 are the values numberingOf returns for bullets and numbers; the two have
    // to stay in step.
    for (const auto& [id, kind] : {std::pair{ID_RE_BULLETS, 1}, std::pair{ID_RE_NUMBERING, 2}})
        onUpdate(id, [this, kind](qx::ui::CommandUpdate& u) {
            u.enable(true);
            u.setCheck(m_RichEdit ? paragraphState(m_RichEdit->textCursor(), numberingOf, kind) : 0);
        });
}

void CRichEditDlg::SubclassControls()
{
    m_RichEdit = qobject_cast<QTextEdit*>(item(static_cast<int>(m_nRichEditID)));
    if (m_RichEdit) {
        // Gives the caret a font before any text is loaded, so that what is typed into an empty
        // field starts in the family the RTF conversion also falls back to.
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Times New Roman")});
        m_RichEdit->mergeCurrentCharFormat(format);
    }
    // The buttons follow the text, the selection and the clipboard whenever the program falls idle.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // The event dispatcher reports every idle moment of the thread, so a hidden dialog skips
        // the work. With the dialog as the connection's context, the connection ends when the
        // dialog is destroyed.
        if (isVisible())
            qx::ui::guarded(this, [&] { OnKickIdle(); });
    });
    // The resource has to be registered before LoadToolBar asks for it by name below.
    registerToolBarResource();
    m_ToolBar = new CVelToolBar(this);
    m_ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    qx::ui::setControlId(m_ToolBar, 0xE800);
    m_ToolBar->LoadToolBar(kToolBarResource);
    for (QAction* action : m_ToolBar->actions()) {
        const UINT id = qx::ui::commandId(action);
        const auto command = std::find_if(std::begin(commands), std::end(commands),
                                          [id](const ToolCommand& c) { return c.id == id; });
        // The test for 0 is needed besides the search: the table holds separators with id 0, so an
        // action without a command would match one of them and get its null tip.
        if (id == 0 || command == std::end(commands))
            continue;
        action->setText(QString::fromUtf8(command->tip));
        action->setToolTip(QString::fromUtf8(command->tip));
        action->setCheckable(command->checkable);
        // Connected to triggered, which Qt does not emit for setChecked; updating a button's state
        // from the text thus never runs its command.
        QObject::connect(action, &QAction::triggered, this, [this, id] { qx::ui::guarded(this, [&] { RunCommand(id); }); });
        m_Actions[id] = action;
    }
    RepositionBars();
    m_ToolBar->show();
}

// The bar is placed by hand, not by a layout, so this has to run once after it is built and again
// on each resize. A resize may come before the bar exists, hence the test.
void CRichEditDlg::RepositionBars()
{
    if (m_ToolBar)
        m_ToolBar->setGeometry(0, 0, width(), m_ToolBar->sizeHint().height());
}

void CRichEditDlg::resizeEvent(QResizeEvent* event)
{
    CFlgDialog::resizeEvent(event);
    RepositionBars();
}

bool CRichEditDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    // Gives the buttons their states at once, as the idle handler does nothing while the dialog is
    // not yet visible.
    UpdateCommands();
    if (m_RichEdit)
        m_RichEdit->setFocus();
    return false;
}

void CRichEditDlg::OnLoadData(CFlgDataExchange&)
{
    LoadFromDB(m_pField, 0);
}

void CRichEditDlg::OnSaveData(CFlgDataExchange& dx)
{
    // Said by the dialog itself: the rich edit has no error mark or tip to carry it.
    SaveToDB(m_pField);
    if (m_bSaveFailed)
        dx.AddError(0u, "Nie można zapisać tekstu.");
}

void CRichEditDlg::LoadFromDB(ado::Field* field, int prepare)
{
    if (!field || !m_RichEdit)
        return;
    try {
        // An empty field leaves the stream as it was.
        if (FAILED(StreamFromRs(m_pStream, field)) || !m_pStream)
            return;
        if (prepare)
            PrepareStream(m_pStream);
        std::string rtf;
        std::uint8_t piece[4096];
        // Gathers the whole text in pieces of at most 4096 bytes before parsing: 5000 bytes come
        // as 4096 and then 904. The bytes are appended before the result is tested, because a
        // stream may return its last bytes together with S_FALSE, which is not 0. The test of done
        // ends the loop when an OnStreamIn override reports neither bytes nor an error.
        for (;;) {
            long done = 0;
            const DWORD error = StreamInCallback(reinterpret_cast<std::uintptr_t>(this), piece, sizeof piece, &done);
            rtf.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(std::max(done, 0L)));
            if (error != 0 || done <= 0)
                break;
        }
        RtfToDocument(rtf, *m_RichEdit->document());
    } catch (const std::exception&) {
        // A failed load leaves the control as it was, without a word.
    }
}

void CRichEditDlg::SaveToDB(ado::Field* field)
{
    // Cleared first, so that the flag speaks of this save only; with no field or no control it
    // stays false.
    m_bSaveFailed = false;
    if (!field || !m_RichEdit)
        return;
    try {
        // A fresh stream each time, so that no bytes of a longer earlier text remain behind the
        // new one.
        m_pStream = qx::com::createMemoryStream();
        std::string rtf = DocumentToRtf(*m_RichEdit->document());
        DWORD error = 0;
        // Moves on by the bytes actually taken, so a short write continues where it stopped: if
        // 1000 of 4096 bytes are written, the next piece starts at 1000.
        for (std::size_t at = 0; at < rtf.size() && error == 0;) {
            long done = 0;
            const long size = static_cast<long>(std::min<std::size_t>(4096, rtf.size() - at));
            error = StreamOutCallback(reinterpret_cast<std::uintptr_t>(this),
                                      reinterpret_cast<std::uint8_t*>(rtf.data() + at), size, &done);
            // A write that takes nothing and reports no error would repeat forever; it is turned
            // into a failure.
            if (done <= 0 && error == 0)
                error = static_cast<DWORD>(E_FAIL);
            at += static_cast<std::size_t>(std::max(done, 0L));
        }
        // What the control could not write is not the field's: it keeps what it held.
        m_bSaveFailed = error != 0 || FAILED(StreamToRs(m_pStream, field));
    } catch (const std::exception&) {
        m_bSaveFailed = true;
    }
}

// Reads from the work stream. Without a stream it reports E_POINTER and no bytes, which ends the
// loop in LoadFromDB.
DWORD CRichEditDlg::OnStreamIn(std::uint8_t* buffer, long size, long* done)
{
    ULONG read = 0;
    const HRESULT hr = m_pStream ? m_pStream->Read(buffer, static_cast<ULONG>(size), &read) : E_POINTER;
    if (done)
        *done = static_cast<long>(read);
    return static_cast<DWORD>(hr);
}

DWORD CRichEditDlg::OnStreamOut(std::uint8_t* buffer, long size, long* done)
{
    ULONG written = 0;
    const HRESULT hr = m_pStream ? m_pStream->Write(buffer, static_cast<ULONG>(size), &written) : E_POINTER;
    if (done)
        *done = static_cast<long>(written);
    return static_cast<DWORD>(hr);
}

// Turns the cookie back into the dialog and calls the virtual method, so an override in a derived
// dialog sees each piece. The cookie must be a CRichEditDlg pointer cast to an integer, as
// LoadFromDB and SaveToDB pass it.
DWORD CRichEditDlg::StreamInCallback(std::uintptr_t cookie, std::uint8_t* buffer, long size, long* done)
{
    return reinterpret_cast<CRichEditDlg*>(cookie)->OnStreamIn(buffer, size, done);
}

DWORD CRichEditDlg::StreamOutCallback(std::uintptr_t cookie, std::uint8_t* buffer, long size, long* done)
{
    return reinterpret_cast<CRichEditDlg*>(cookie)->OnStreamOut(buffer, size, done);
}

// Carries out a command from a button or from code. A known command ends in UpdateCommands, so the
// buttons show the new state without waiting for idle; an unknown id returns without touching
// anything.
void CRichEditDlg::RunCommand(UINT id)
{
    if (!m_RichEdit)
        return;
    switch (id) {
    case ID_RE_CUT: m_RichEdit->cut(); break;
    case ID_RE_COPY: m_RichEdit->copy(); break;
    case ID_RE_PASTE: m_RichEdit->paste(); break;
    case ID_RE_UNDO: m_RichEdit->undo(); break;
    case ID_RE_REDO: m_RichEdit->redo(); break;
    case ID_RE_BOLD:
    case ID_RE_ITALIC:
    case ID_RE_UNDERLINE: ToggleCharacter(id); break;
    case ID_RE_LEFT: SetAlignment(Qt::AlignLeft); break;
    case ID_RE_CENTER: SetAlignment(Qt::AlignHCenter); break;
    case ID_RE_RIGHT: SetAlignment(Qt::AlignRight); break;
    case ID_RE_NUMBERING: ChangeNumbering(false); break;
    case ID_RE_BULLETS: ChangeNumbering(true); break;
    case ID_RE_FONT: {
        bool accepted = false;
        const QFont font = QFontDialog::getFont(&accepted, m_RichEdit->currentFont(), this);
        if (accepted) {
            QTextCharFormat format;
            format.setFont(font);
            // The chosen font goes to the selection or, without one, to the word at the caret. The
            // cursor is a copy, so the user's own selection does not change, and the control's
            // current format is merged as well for the text typed next.
            QTextCursor cursor = m_RichEdit->textCursor();
            if (!cursor.hasSelection())
                cursor.select(QTextCursor::WordUnderCursor);
            cursor.mergeCharFormat(format);
            m_RichEdit->mergeCurrentCharFormat(format);
        }
        break;
    }
    default:
        return;
    }
    UpdateCommands();
}

// Switches bold, italic or underline over the selection or the word at the caret. A mixed state
// (2) counts as not set, so the first click sets the effect throughout and a second one removes
// it.
void CRichEditDlg::ToggleCharacter(UINT id)
{
    QTextCursor cursor = m_RichEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    // A selection with the effect throughout loses it; any other gets it throughout.
    const bool on = effectState(cursor, id) != 1;
    QTextCharFormat format;
    if (id == ID_RE_BOLD)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (id == ID_RE_ITALIC)
        format.setFontItalic(on);
    else
        format.setFontUnderline(on);
    cursor.mergeCharFormat(format);
    // Reaches the caret itself: where there is no word to format, the merge above changes no text,
    // but what is typed next still gets the effect.
    m_RichEdit->mergeCurrentCharFormat(format);
}

void CRichEditDlg::SetAlignment(Qt::Alignment alignment)
{
    m_RichEdit->setAlignment(alignment);
}

// Makes a list, changes its kind or removes it, depending on the list at the caret. The same kind
// again removes the numbering of the selected paragraphs, another kind restyles the existing list,
// and no list creates one.
void CRichEditDlg::ChangeNumbering(bool bullets)
{
    QTextCursor cursor = m_RichEdit->textCursor();
    const std::vector<QTextBlock> blocks = selectedBlocks(cursor);
    const auto setIndents = [&](int start, int offset) {
        for (const QTextBlock& block : blocks) {
            QTextCursor at(block);
            QTextBlockFormat format = block.blockFormat();
            SetParagraphIndents(format, start, offset);
            at.setBlockFormat(format);
        }
    };
    QTextList* list = cursor.currentList();
    if (list && list->format().style() == styleOf(bullets)) {
        // The same numbering again switches it off, with its indents.
        for (const QTextBlock& block : blocks)
            if (QTextList* own = block.textList())
                own->remove(block);
        setIndents(0, 0);
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
        return;
    }
    // A paragraph without a hanging indent gets one: 10 twips in, the lines after the first 20 more.
    const bool indent = GetParagraphIndents(cursor.blockFormat()).offsetTwips == 0;
    // The format belongs to the list as a whole, so changing bullets to numbers also changes its
    // paragraphs outside the selection.
    if (list) {
        QTextListFormat format = list->format();
        format.setStyle(styleOf(bullets));
        list->setFormat(format);
    } else {
        QTextListFormat format;
        format.setStyle(styleOf(bullets));
        format.setNumberSuffix(QStringLiteral("."));
        cursor.createList(format);
    }
    // Decided before the list was touched, so a paragraph with a hanging indent of its own keeps
    // it. Otherwise 10 and 20 twips give a left margin of 30 / 15 = 2 pixels, with the first line
    // drawn back by 20 / 15, about 1.33 pixels.
    if (indent)
        setIndents(10, 20);
}

// Also answers -1 for an id that has no button, and for every id before the tool bar is built.
int CRichEditDlg::CommandState(UINT id)
{
    const auto it = m_Actions.find(id);
    if (it == m_Actions.end() || !it->second->isEnabled())
        return -1;
    return qx::ui::actionCheckState(it->second);
}

void CRichEditDlg::OnKickIdle()
{
    UpdateCommands();
}

void CRichEditDlg::UpdateCommands()
{
    if (!m_ToolBar || m_Actions.empty())
        return;
    // The handlers of RegisterUpdates have to run first, since the loop below reads the check
    // states they leave on the actions.
    qx::ui::updateBarCommands(m_ToolBar, *this, true);
    for (const auto& [id, action] : m_Actions)
        if (action->isCheckable())
            showIndeterminate(action, qx::ui::actionCheckState(action) == 2);
}

} // namespace qx::controls
