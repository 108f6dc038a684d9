/*
 * Runs the life of a template-based dialog: it finds the template, opens the window modally, as a
 * child or modeless, fills the controls, and saves them on OK or Apply. Init registers the message
 * handlers in every constructor; onInitDialog later loads the data with change tracking switched
 * off. Saving goes through SaveData, the error check, BeforeUpdate and OnUpdate, and the first
 * failure keeps the dialog open. The band painted behind the controls and the colours given to
 * them both depend on m_nColorWindowBkgnd.
 */
#include "controls/dialogs/flgdialog.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/errorinfo.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/helpplugin.h"
#include "controls/dialogs/stringtable.h"
#include "controls/views/stock.h"
#include "controls/views/tooltip.h"
#include "platform/base/error.h"
#include "platform/base/textcase.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <functional>
#include <mutex>

namespace qx::controls {

namespace {

// Group boxes ask for their colours as buttons do, and the dialog subclass answers buttons before
// the dialog sees them: on the band a group box takes what static text takes.
class BandGroupBoxes : public qx::ui::Behaviour {
public:
    explicit BandGroupBoxes(std::function<LRESULT(WPARAM, QWidget*)> answer) : answer_(std::move(answer)) {}
    // A zero brush means that no band colour applies; the message then goes on like any other
    // event and the usual button answer stands.
    bool windowProc(QEvent* event) override
    {
        auto* m = qx::ui::asMessage(event);
        if (m && m->message == WM_CTLCOLORBTN)
            if (auto* control = qx::ui::fromLParam<QWidget>(m->lParam); IsGroupBox(control))
                if (const LRESULT brush = answer_(m->wParam, control)) {
                    m->result = brush;
                    return true;
                }
        return passOn(event);
    }

private:
    std::function<LRESULT(WPARAM, QWidget*)> answer_;
};

// One reporter for the whole process, guarded so that setting it and copying it cannot overlap.
struct ReporterSlot {
    std::mutex mutex;
    CFlgDialog::FailureReporter reporter;
};

ReporterSlot& reporterSlot()
{
    static ReporterSlot slot;
    return slot;
}

void reportSaveFailure(QWidget* parent, const std::string& text)
{
    CFlgDialog::FailureReporter reporter;
    {
        auto& slot = reporterSlot();
        const std::lock_guard lock(slot.mutex);
        // Copied under the lock and called after its release: a reporter may show a window for
        // long or call SetFailureReporter itself, which must not happen while this std::mutex is
        // held.
        reporter = slot.reporter;
    }
    if (reporter)
        reporter(parent, text);
    else
        qx::ui::messageBox(parent, text, "Błąd", MB_OK | MB_ICONHAND);
}

} // namespace

CFlgDialog::CFlgDialog(UINT templateId, QWidget* parent) : Dialog(parent), m_strTemplate(TemplateKey(templateId))
{
    Init();
}

CFlgDialog::CFlgDialog(const char* templateName, QWidget* parent)
    : Dialog(parent), m_strTemplate(templateName ? templateName : "")
{
    Init();
}

CFlgDialog::CFlgDialog() : Dialog(nullptr)
{
    Init();
}

CFlgDialog::~CFlgDialog()
{
    delete m_ErrorsWnd.data();
}

void CFlgDialog::Init()
{
    m_arrNoDisable = {IDOK, IDCANCEL, IDHELP, ID_HELP, CErrorsWnd::m_nID};
    onCommand(IDHELP, [this] { HandleHelpCommand(); });
    onCommand(ID_HELP, [this] { HandleHelpCommand(); });
    onCommand(ID_APPLY_NOW, [this] { OnApply(); });
    onCommand(ID_REFRESH_APP, [this] { OnRefreshDlg(); });
    onMessage(WM_FLG_DOCKERRORSWND, [this](WPARAM, LPARAM) {
        OnDockErrorsWnd();
        return LRESULT(0);
    });
    onMessage(WM_FLG_ERRORSELECTED, [this](WPARAM index, LPARAM) {
        OnErrorSelected(index);
        return LRESULT(0);
    });
    onMessage(WM_FLG_SETMODIFIED, [this](WPARAM modified, LPARAM) {
        // Messages that arrive while controls are being filled are dropped, so loading does not
        // count as the user's change.
        if (!m_bNoModifiedCheck)
            SetModified(modified != 0);
        return LRESULT(0);
    });
    onMessage(WM_FLG_SHOWINFOTIP, [this](WPARAM, LPARAM) {
        ShowInitialInfoTip();
        return LRESULT(0);
    });
    onMessage(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM control) {
        return OnCtlColor(WM_CTLCOLORSTATIC, dc, qx::ui::fromLParam<QWidget>(control));
    });
    // The range 0 to 0xFFFF takes in every control id. A zero from OnToolTipText leaves the
    // notification unhandled.
    for (const UINT code : {TTN_NEEDTEXTA, TTN_NEEDTEXTW})
        addHandler(0, 0xFFFF, qx::ui::notifyCommandCode(code),
                   [this](qx::ui::CommandMessage& m) { return m.notify && OnToolTipText(m.notify) != 0; });
}

void CFlgDialog::SetFailureReporter(FailureReporter reporter)
{
    auto& slot = reporterSlot();
    const std::lock_guard lock(slot.mutex);
    slot.reporter = std::move(reporter);
}

// ---- template and window

void CFlgDialog::SetIDTemplate(UINT id)
{
    m_strTemplate = TemplateKey(id);
}

UINT CFlgDialog::GetTemplateID() const
{
    return TemplateIdOf(m_strTemplate);
}

void CFlgDialog::SetParentWnd(QWidget* parent)
{
    setParent(parent, windowFlags());
}

bool CFlgDialog::ResolveTemplate()
{
    const auto found = FindDialogTemplate(m_strTemplate);
    std::string problem;
    if (!found)
        problem = "Nie znaleziono szablonu okna \"" + m_strTemplate + "\".";
    else
        problem = DialogTemplateProblem(*found);
    if (!problem.empty()) {
        qWarning("%s", problem.c_str());
        return false;
    }
    // Set anew at every opening, so the style bits that an earlier Create or CreateModeless
    // changed do not carry over.
    setDialogTemplate(*found);
    return true;
}

int CFlgDialog::doModal()
{
    if (!ResolveTemplate())
        return -1;
    return Dialog::doModal();
}

// The window framework logs the cause; the caller learns of the failure from the result alone.
int CFlgDialog::modalResultForException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const qx::base::Error&) {
        return IDCANCEL;
    } catch (...) {
        return -1;
    }
}

bool CFlgDialog::Create(QWidget* parent)
{
    if (isCreated() || !ResolveTemplate())
        return false;
    qx::ui::DialogTemplate asChild = dialogTemplate();
    // A window cannot be popup and child at once. As a child it shows no opening info tip and
    // leaves F1 to the window around it.
    asChild.style = (asChild.style & ~WS_POPUP) | WS_CHILD;
    setDialogTemplate(std::move(asChild));
    return create(parent);
}

bool CFlgDialog::CreateModeless(QWidget* owner)
{
    if (isCreated() || !ResolveTemplate())
        return false;
    qx::ui::DialogTemplate popup = dialogTemplate();
    popup.style |= WS_VISIBLE;
    setDialogTemplate(std::move(popup));
    return create(owner);
}

// The dialog takes the placeholder's id, geometry and stacking position, so a lookup by that id
// finds the dialog. The placeholder is deleted last because its geometry and stacking are still
// read; if Create fails, it stays. Pointers to it are invalid after success.
bool CFlgDialog::CreateOnDialogItem(QWidget* otherDialog, UINT placeholderId)
{
    QWidget* placeholder = otherDialog ? qx::ui::dialogItem(otherDialog, static_cast<int>(placeholderId)) : nullptr;
    if (!placeholder || !Create(otherDialog))
        return false;
    qx::ui::setControlId(this, static_cast<int>(placeholderId));
    setGeometry(placeholder->geometry());
    stackUnder(placeholder);
    delete placeholder;
    return true;
}

// ---- initialisation and the data cycle

bool CFlgDialog::onInitDialog()
{
    // Stays set until the end, so that filling and laying out the controls does not mark the
    // dialog as modified.
    m_bNoModifiedCheck = true;
    LoadDlgCfg();
    // Posted, not sent, so the tip waits until control is back in the event loop.
    if (qx::ui::windowStyle(this) & WS_POPUP)
        qx::ui::postMessage(this, WM_FLG_SHOWINFOTIP);
    m_nLastCx = width();
    m_nLastCy = height();
    m_nBandBottom = height();
    (new BandGroupBoxes([this](WPARAM dc, QWidget* control) { return OnCtlColor(WM_CTLCOLORBTN, dc, control); }))
        ->hookWindow(this);
    // 0 means no band and -1 the whole window; another value is the id of a marker control. The
    // marker's height, not its bottom edge, ends the band, which starts at the top: a marker 60
    // high gives rows 0 to 59.
    if (m_nColorWindowBkgnd != 0 && m_nColorWindowBkgnd != static_cast<UINT>(-1))
        if (QWidget* marker = item(static_cast<int>(m_nColorWindowBkgnd))) {
            marker->hide();
            m_nBandBottom = marker->frameGeometry().height();
        }
    if (!m_strHelpTopic.empty())
        (new CVelHelpPlugin)->Init(this, kProgramHelpFile, m_strHelpTopic);
    else
        for (const UINT id : {static_cast<UINT>(IDHELP), ID_HELP})
            if (QWidget* button = item(static_cast<int>(id)))
                qx::ui::setWindowText(button, "Brak pomocy");
    if (m_pSkin) {
        QIcon icon;
        if (SUCCEEDED(m_pSkin->GetIcon(m_nIconIndex, &icon)) && !icon.isNull())
            setWindowIcon(icon);
    }
    SubclassControls();
    LoadData();
    if (m_bReadOnly)
        SetCtrlsReadOnly(true);
    m_FlexPlugin = std::make_unique<CVelFlexPlugin>();
    m_FlexPlugin->SetProfileSection(m_strFlxProfileSection);
    AddFlexConstraints();
    m_FlexPlugin->Install(this, m_bSizeGrip);
    m_bNoModifiedCheck = false;
    return true;
}

CFlgDataExchange CFlgDialog::MakeExchange()
{
    return CFlgDataExchange(m_pErrors, this, m_strTemplate, false);
}

void CFlgDialog::LoadData()
{
    if (m_pErrors)
        m_pErrors->clear();
    CFlgDataExchange dx = MakeExchange();
    // The earlier value is put back, not simply false: called from onInitDialog the flag stays
    // true afterwards, while a later reload returns it to false. An exception restores it too.
    const bool previous = m_bNoModifiedCheck;
    m_bNoModifiedCheck = true;
    try {
        OnLoadData(dx);
    } catch (...) {
        m_bNoModifiedCheck = previous;
        throw;
    }
    m_bNoModifiedCheck = previous;
}

// The exchange works with m_pErrors, emptied first so that errors from an earlier attempt cannot
// block this one.
void CFlgDialog::SaveData()
{
    if (m_pErrors)
        m_pErrors->clear();
    CFlgDataExchange dx = MakeExchange();
    OnSaveData(dx);
}

// True lets HandleOK close the dialog. Errors in the entries stop the save before BeforeUpdate,
// and a false from that stops it before OnUpdate. Any succeeding HRESULT counts as saved, S_FALSE
// included.
bool CFlgDialog::HandleApply()
{
    try {
        SaveData();
    } catch (const std::exception&) {
        // A save that cannot read or write its data (a database error, a value without a text)
        // must not take the user's entries with it: the dialog stays open and says why.
        reportSaveFailure(this, std::string("Nie można zapisać danych:\n") +
                                    qx::ui::describeException(std::current_exception()));
        return false;
    }
    if (HasErrors()) {
        ShowErrors();
        AddErrorsToToolWnd();
        return false;
    }
    if (m_bNoUpdate)
        return true;
    if (!BeforeUpdate())
        return false;
    return SUCCEEDED(OnUpdate());
}

void CFlgDialog::OnApply()
{
    HandleApply();
}

void CFlgDialog::HandleOK()
{
    if (m_bDisableOK)
        return;
    if (HandleApply())
        EndDialog(IDOK);
}

void CFlgDialog::HandleCancel()
{
    if (m_bDisableCancel)
        return;
    if (!m_bReadOnly && m_bModified) {
        switch (qx::ui::messageBox(this, "Dane zostały zmienione. Czy zapisać wykonane zmiany?", qx::ui::programTitle(),
                                   MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDCANCEL:
            return;
        case IDYES:
            // HandleOK closes the dialog only when the save succeeds; returning right after it
            // keeps a failed save from reaching UndoData and losing the entries.
            HandleOK();
            return;
        default:
            break;
        }
    }
    UndoData();
    EndDialog(IDCANCEL);
}

void CFlgDialog::onDestroy()
{
    // The configuration is saved first, while the layout plug-in still exists.
    SaveDlgCfg();
    delete m_ErrorsWnd.data();
    m_FlexPlugin.reset();
}

// ---- commands, keys, help, tips

void CFlgDialog::onInitMenuPopup(QMenu* menu, int position)
{
    Dialog::onInitMenuPopup(menu, position);
    if (menu)
        m_MenuXP.SetWinXPStyle(menu, this);
}

bool CFlgDialog::onCmdMsg(qx::ui::CommandMessage& message)
{
    // The handler runs first, so the check below sees its effects. Probes, state updates and
    // negative codes are not user actions and are left out of the check.
    const bool handled = Dialog::onCmdMsg(message);
    if (!message.probeOnly && !message.update && message.code >= 0)
        CheckIfModified(message.id, static_cast<UINT>(message.code) & 0xFFFF);
    return handled;
}

namespace {

// Ctrl+Break. Under X11 the key has no Qt code of its own, only its keysym (Break); elsewhere it
// comes as Pause with Ctrl.
bool isCtrlBreak(const QKeyEvent& key)
{
    constexpr quint32 kKeysymBreak = 0xff6b;
    return (key.modifiers() & Qt::ControlModifier) &&
           (key.key() == Qt::Key_Pause || key.nativeVirtualKey() == kKeysymBreak);
}

} // namespace

bool CFlgDialog::preTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other modifiers, such as the keypad bit, are masked off so that they cannot spoil the exact
    // comparisons below.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (CanShowErrorsWnd() && key->key() == Qt::Key_R && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        ToggleErrorsWnd();
        return true;
    }
    // F1 asks for the window's help as its "Pomoc" button does; a dialog placed inside another
    // window leaves the key to that window.
    if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier && isWindow()) {
        HandleHelpCommand();
        return true;
    }
    // Escape or Ctrl+Break in a multi-line edit closes the dialog, which the edit would otherwise keep.
    if (key->key() == Qt::Key_Escape || isCtrlBreak(*key)) {
        auto* edit = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        if (edit && isAncestorOf(edit) && base::equalNoCase(qx::ui::windowClass(edit), "Edit")) {
            QWidget* cancel = item(IDCANCEL);
            // A dialog without a Cancel button counts as closable; with a disabled one the key is
            // swallowed and nothing happens. The command equals the one a click on the button
            // sends, as BN_CLICKED is 0.
            if (!cancel || cancel->isEnabled())
                qx::ui::sendMessage(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return true;
        }
    }
    return false;
}

void CFlgDialog::HandleHelpCommand()
{
    qx::ui::sendMessage(this, WM_COMMANDHELP, 0, 0);
}

void CFlgDialog::ShowInitialInfoTip()
{
    const char* text = GetInfoText();
    if (!text || !*text)
        return;
    const char* title = GetInfoTitle();
    TipMsgBox(this, title ? title : "", text, GetInfoType());
}

// The text lives in a member because lpszText only points to it and the tooltip reads it after the
// return; it holds until the next request. Id 0 gets an empty text and counts as answered, while
// an id without a string returns 0.
LRESULT CFlgDialog::OnToolTipText(NMHDR* header)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    const UINT id = static_cast<UINT>(header->idFrom);
    if (id == 0) {
        m_strTipText.clear();
    } else {
        const auto tip = ToolTipOfString(id);
        if (!tip)
            return 0;
        m_strTipText = *tip;
    }
    info->lpszText = m_strTipText.c_str();
    return 1;
}

void CFlgDialog::SetBold(UINT id)
{
    if (QWidget* control = item(static_cast<int>(id)))
        control->setFont(CVelStock::GetFont(VEL_FONT_BOLD));
}

void CFlgDialog::SetBold(const UINT* ids, UINT count)
{
    for (UINT i = 0; ids && i < count; ++i)
        SetBold(ids[i]);
}

void CFlgDialog::SetNormalFont(UINT id)
{
    if (QWidget* control = item(static_cast<int>(id)))
        control->setFont(CVelStock::GetFont(VEL_FONT_NORMAL));
}

void CFlgDialog::SetNormalFont(const UINT* ids, UINT count)
{
    for (UINT i = 0; ids && i < count; ++i)
        SetNormalFont(ids[i]);
}

// ---- background band

QRect CFlgDialog::BandRect() const
{
    if (m_nColorWindowBkgnd == 0)
        return {};
    if (m_nColorWindowBkgnd == static_cast<UINT>(-1))
        return rect();
    return QRect(0, 0, width(), m_nBandBottom);
}

namespace {

// Used for painting and for the controls' colours alike, so static texts do not stand out as
// patches on the band.
int bandColorIndex(const QWidget* dialog)
{
    return qx::ui::visualStyle(dialog) == 1 ? VEL_COLOR_WINDOW : VEL_COLOR_BLEND;
}

} // namespace

void CFlgDialog::paintEvent(QPaintEvent* event)
{
    Dialog::paintEvent(event);
    const QRect band = BandRect();
    if (band.isEmpty())
        return;
    QPainter painter(this);
    const int color = bandColorIndex(this);
    painter.fillRect(band, CVelStock::GetColor(color));
    const bool whole = m_nColorWindowBkgnd == static_cast<UINT>(-1);
    // Over the whole window the outline has the fill colour and cannot be seen; a partial band
    // gets a shadow frame.
    painter.setPen(CVelStock::GetColor(whole ? color : VEL_COLOR_SHADOW));
    // The one-pixel outline of drawRect reaches one pixel beyond the given width and height, so a
    // band of 200 by 60 is passed as 199 by 59 to stay inside.
    painter.drawRect(band.adjusted(0, 0, -1, -1));
}

void CFlgDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    if (isCreated()) {
        // The band keeps its distance from the window's bottom: one ending at 60 in a window 300
        // high ends at 110 once the window grows to 350.
        if (m_nColorWindowBkgnd != 0 && m_nColorWindowBkgnd != static_cast<UINT>(-1))
            m_nBandBottom += height() - m_nLastCy;
        m_nLastCx = width();
        m_nLastCy = height();
        update();
    }
    PlaceErrorsWnd();
}

void CFlgDialog::moveEvent(QMoveEvent* event)
{
    Dialog::moveEvent(event);
    PlaceErrorsWnd();
}

// Zero leaves the default colours: without a band, and for a button message from anything but a
// group box. A null control gets the enabled text colour.
LRESULT CFlgDialog::OnCtlColor(UINT message, WPARAM dc, QWidget* control)
{
    if (m_nColorWindowBkgnd == 0 || (message == WM_CTLCOLORBTN && !IsGroupBox(control)))
        return 0;
    const int color = bandColorIndex(this);
    const QColor text = control && !control->isEnabled()
                            ? QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
                            : CVelStock::GetColor(VEL_COLOR_BTNTEXT);
    return CtlColorAnswer(dc, CVelStock::GetColorBrush(color), CVelStock::GetColor(color), text);
}

} // namespace qx::controls
