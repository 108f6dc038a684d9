#include "controls/dialogs/richeditdlg.h"

#include "controls/dialogs/fieldpersistence.h"
#include "controls/dialogs/rtfconvert.h"
#include "controls/views/resources.h"
#include "controls/views/tooltip.h"
#include "platform/ui/menu.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <mutex>

namespace qx::controls {

namespace {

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

// Whether every character of the selection (the caret's when none) has the effect.
bool selectionHas(const QTextCursor& cursor, UINT id)
{
    const auto has = [id](const QTextCharFormat& format) {
        switch (id) {
        case ID_RE_BOLD:
            return format.fontWeight() >= QFont::Bold;
        case ID_RE_ITALIC:
            return format.fontItalic();
        default:
            return format.fontUnderline();
        }
    };
    if (!cursor.hasSelection())
        return has(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor probe(cursor.document());
    for (int position = start + 1; position <= end; ++position) {
        probe.setPosition(position);
        if (!has(probe.charFormat()))
            return false;
    }
    return true;
}

QTextListFormat::Style styleOf(bool bullets)
{
    return bullets ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
}

} // namespace

CRichEditDlg::CRichEditDlg(UINT templateId, UINT richEditId, RecordsetPtr recordset, std::string field, QWidget* parent)
    : CFlgDialog(templateId, parent), m_nRichEditID(richEditId), m_pRecordset(std::move(recordset)),
      m_strField(std::move(field))
{
}

CRichEditDlg::CRichEditDlg(const char* templateName, UINT richEditId, RecordsetPtr recordset, std::string field,
                           QWidget* parent)
    : CFlgDialog(templateName, parent), m_nRichEditID(richEditId), m_pRecordset(std::move(recordset)),
      m_strField(std::move(field))
{
}

void CRichEditDlg::SetRTFField(RecordsetPtr recordset, std::string field)
{
    m_pRecordset = std::move(recordset);
    m_strField = std::move(field);
}

void CRichEditDlg::SubclassControls()
{
    m_RichEdit = qobject_cast<QTextEdit*>(item(static_cast<int>(m_nRichEditID)));
    if (m_RichEdit) {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Times New Roman")});
        m_RichEdit->mergeCurrentCharFormat(format);
        for (const auto& signal : {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged,
                                   &QTextEdit::textChanged})
            QObject::connect(m_RichEdit, signal, this, [this] { UpdateCommands(); });
    }
    registerToolBarResource();
    m_ToolBar = new CVelToolBar(this);
    m_ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    qx::ui::setControlId(m_ToolBar, 0xE800);
    m_ToolBar->LoadToolBar(kToolBarResource);
    for (QAction* action : m_ToolBar->actions()) {
        const UINT id = qx::ui::commandId(action);
        const auto command = std::find_if(std::begin(commands), std::end(commands),
                                          [id](const ToolCommand& c) { return c.id == id; });
        if (id == 0 || command == std::end(commands))
            continue;
        action->setText(QString::fromUtf8(command->tip));
        action->setToolTip(QString::fromUtf8(command->tip));
        action->setCheckable(command->checkable);
        QObject::connect(action, &QAction::triggered, this, [this, id] { qx::ui::guarded(this, [&] { RunCommand(id); }); });
        m_Actions[id] = action;
    }
    RepositionBars();
    m_ToolBar->show();
}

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
    UpdateCommands();
    if (m_RichEdit)
        m_RichEdit->setFocus();
    return false;
}

void CRichEditDlg::OnLoadData(CFlgDataExchange&)
{
    LoadFromDB(0);
}

void CRichEditDlg::OnSaveData(CFlgDataExchange& dx)
{
    // Said by the dialog itself: the rich edit has no error mark or tip to carry it.
    if (!SaveToDB())
        dx.AddError(0u, "Nie można zapisać tekstu.");
}

void CRichEditDlg::LoadFromDB(int prepare)
{
    if (!m_pRecordset || m_strField.empty() || !m_RichEdit)
        return;
    try {
        // An empty field leaves the stream as it was: the control keeps what it shows.
        if (StreamFromRs(m_pStream, m_pRecordset, m_strField) != S_OK || !m_pStream)
            return;
        if (prepare)
            PrepareStream(m_pStream);
        const auto bytes = qx::com::streamBytes(m_pStream.get());
        RtfToDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *m_RichEdit->document());
    } catch (...) {
        // A failed load leaves the control as it was, without a word.
    }
}

bool CRichEditDlg::SaveToDB()
{
    if (!m_pRecordset || m_strField.empty() || !m_RichEdit)
        return true;
    try {
        const std::string rtf = DocumentToRtf(*m_RichEdit->document());
        m_pStream = qx::com::createMemoryStream(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()));
        return SUCCEEDED(StreamToRs(m_pStream, m_pRecordset, m_strField));
    } catch (...) {
        // The dialog's own message says the text was not written; the field keeps what it held.
        return false;
    }
}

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

void CRichEditDlg::ToggleCharacter(UINT id)
{
    QTextCursor cursor = m_RichEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    // A selection with the effect throughout loses it; any other gets it throughout.
    const bool on = !selectionHas(cursor, id);
    QTextCharFormat format;
    if (id == ID_RE_BOLD)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (id == ID_RE_ITALIC)
        format.setFontItalic(on);
    else
        format.setFontUnderline(on);
    cursor.mergeCharFormat(format);
    m_RichEdit->mergeCurrentCharFormat(format);
}

void CRichEditDlg::SetAlignment(Qt::Alignment alignment)
{
    m_RichEdit->setAlignment(alignment);
}

void CRichEditDlg::ChangeNumbering(bool bullets)
{
    QTextCursor cursor = m_RichEdit->textCursor();
    QTextList* list = cursor.currentList();
    if (list && list->format().style() == styleOf(bullets)) {
        // The same numbering again switches it off.
        for (QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next())
            if (QTextList* own = block.textList())
                own->remove(block);
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
        return;
    }
    if (list) {
        QTextListFormat format = list->format();
        format.setStyle(styleOf(bullets));
        list->setFormat(format);
        return;
    }
    QTextListFormat format;
    format.setStyle(styleOf(bullets));
    format.setNumberSuffix(QStringLiteral("."));
    cursor.createList(format);
}

int CRichEditDlg::CommandState(UINT id)
{
    const auto it = m_Actions.find(id);
    if (it == m_Actions.end() || !it->second->isEnabled())
        return -1;
    return it->second->isChecked() ? 1 : 0;
}

void CRichEditDlg::UpdateCommands()
{
    if (!m_RichEdit || m_Actions.empty())
        return;
    const QTextCursor cursor = m_RichEdit->textCursor();
    const bool selected = cursor.hasSelection();
    m_Actions[ID_RE_CUT]->setEnabled(selected && !m_RichEdit->isReadOnly());
    m_Actions[ID_RE_COPY]->setEnabled(selected);
    m_Actions[ID_RE_PASTE]->setEnabled(m_RichEdit->canPaste());
    m_Actions[ID_RE_UNDO]->setEnabled(m_RichEdit->document()->isUndoAvailable());
    m_Actions[ID_RE_REDO]->setEnabled(m_RichEdit->document()->isRedoAvailable());
    for (const UINT id : {ID_RE_BOLD, ID_RE_ITALIC, ID_RE_UNDERLINE})
        m_Actions[id]->setChecked(selectionHas(cursor, id));
    const Qt::Alignment alignment = cursor.blockFormat().alignment();
    m_Actions[ID_RE_LEFT]->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    m_Actions[ID_RE_CENTER]->setChecked(alignment & Qt::AlignHCenter);
    m_Actions[ID_RE_RIGHT]->setChecked(alignment & Qt::AlignRight);
    const QTextList* list = cursor.currentList();
    m_Actions[ID_RE_NUMBERING]->setChecked(list && list->format().style() == styleOf(false));
    m_Actions[ID_RE_BULLETS]->setChecked(list && list->format().style() == styleOf(true));
}

} // namespace qx::controls
