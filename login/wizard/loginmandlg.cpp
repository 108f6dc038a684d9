/*
 * Runs a login as a series of blocking steps in one frame: the caller fills values, calls a step,
 * and gets control back when the user goes on or gives up, or when the window goes. A step puts
 * its page into the frame and waits in a nested event loop, which the button handlers end with an
 * exit code that becomes the StepEnd. On Next the page's answers are copied to values before the
 * status page takes its place, and that page then shows lines and progress while the caller works.
 */
#include "login/wizard/loginmandlg.h"

#include "framework/plugin/service/flgutil.h"
#include "controls/views/resources.h"
#include "framework/plugin/service/svcapp.h"
#include "login/wizard/busyindicator.h"
#include "login/wizard/wizardtemplates.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace qx::login {

namespace {

constexpr int kShownLines = 5;
// The last status line of a login, after which the animation stops.
constexpr int kFinalPause = 1000;
constexpr int kGiveUpButton = IDC_GIVE_UP;
// Exit codes of the step's event loop. RunStep turns kStepNext into StepEnd::Next and any other
// code into GaveUp.
constexpr int kStepNext = 1;
constexpr int kStepGaveUp = 2;

// Icons of the host's skin for the pages.
constexpr int kErrorIcon = 53;
constexpr int kDatabaseIcon = 54;
constexpr int kServerIcon = 57;
constexpr int kOperatorIcon = 58;

// One switch for the whole process, not for one dialog. When false, ShowStatus skips only its
// final wait; the lines are still shown and scrolled.
bool g_statusPauses = true;

} // namespace

void CLoginManDlg::SetStatusPauses(bool pauses)
{
    g_statusPauses = pauses;
}

CLoginManDlg::CLoginManDlg(LoginSettings& settings, CLoginEngine* loginManager)
    : CFlgDialog(kWizardTemplate, nullptr), m_settings(settings), m_infoPage(*this), m_serverPage(*this),
      m_serverExPage(*this), m_databasePage(*this, loginManager), m_userPage(*this), m_commentsPage(*this),
      m_upgradePage(*this)
{
    RegisterLoginTemplates();
    onCommand(kGiveUpButton, [this] { OnGiveUp(); });
}

CLoginManDlg::~CLoginManDlg() = default;

bool CLoginManDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    // The header's labels in the grey of the frame's shadows.
    for (const int id : {IDC_SERVER_LABEL, IDC_COMPANY_LABEL, IDC_VERSION_LABEL, IDC_SERVER_VALUE, IDC_COMPANY_VALUE,
                         IDC_VERSION_VALUE}) {
        if (QWidget* label = item(id)) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
            label->setPalette(palette);
        }
    }
    if (QWidget* icon = item(IDC_STEP_ICON)) {
        // The indicator is a square as wide as the icon, 12 pixels below it: an icon at y 20 that
        // is 48 high puts it at y 80. The object name is what Animation() searches for. Without
        // the explicit hide, Qt would show this child together with the dialog.
        auto* busy = new BusyIndicator(this);
        busy->setObjectName("animation");
        ui::setControlId(busy, IDC_ANIMATION);
        busy->setGeometry(icon->x(), icon->y() + icon->height() + 12, icon->width(), icon->width());
        busy->hide();
    }
    if (QWidget* next = item(IDOK))
        next->setEnabled(false);
    // Cleared here so that a dialog created again after onDestroy counts as existing; until then
    // the steps return GaveUp at once.
    m_bDestroying = false;
    return false;
}

void CLoginManDlg::onDestroy()
{
    // The window goes: the step that waits ends without a choice, and every later one at once.
    m_bDestroying = true;
    // exit() only marks the loop as finished. RunStep continues after this handler has returned,
    // so the page is already destroyed by then.
    if (m_pStepLoop)
        m_pStepLoop->exit(kStepGaveUp);
    if (m_pCurrent && m_pCurrent->isCreated())
        m_pCurrent->DestroyWindow();
    m_pCurrent = nullptr;
    CFlgDialog::onDestroy();
}

QWidget* CLoginManDlg::Animation() const
{
    return findChild<QWidget*>("animation");
}

bool CLoginManDlg::Exists() const
{
    return isCreated() && !m_bDestroying;
}

// ---- steps

StepEnd CLoginManDlg::RunStep()
{
    if (!Exists())
        return StepEnd::GaveUp;
    QEventLoop loop;
    // The pointer refers to a local of this call and is valid only while exec() runs. It is
    // cleared afterwards, and OnNext and OnGiveUp take null to mean that no step is waiting.
    m_pStepLoop = &loop;
    // The frame may take the window, and this wizard with it, away while the step waits (the
    // program closed during a login): nothing of it is touched then.
    const QPointer<CLoginManDlg> alive(this);
    const int result = loop.exec();
    if (!alive)
        return StepEnd::GaveUp;
    m_pStepLoop = nullptr;
    return result == kStepNext ? StepEnd::Next : StepEnd::GaveUp;
}

void CLoginManDlg::ShowPage(CFlgDialog& page)
{
    // A page that already stands in the frame is kept as it is, with what the user typed. A caller
    // that needs it filled afresh must destroy it first, as SelectServer does.
    if (m_pCurrent == &page && page.isCreated())
        return;
    QWidget* place = item(IDC_PAGE_PLACE);
    if (m_pCurrent && m_pCurrent->isCreated())
        m_pCurrent->DestroyWindow();
    page.Create(this);
    if (place)
        page.setGeometry(place->geometry());
    // This style lets the Tab key move from the frame's buttons into the controls of the child
    // page and back.
    ui::setWindowExStyle(&page, ui::windowExStyle(&page) | WS_EX_CONTROLPARENT);
    page.show();
    page.raise();
    page.focusAsOpenedPage();
    m_pCurrent = &page;
}

void CLoginManDlg::SetStepIcon(int index)
{
    auto* label = qobject_cast<QLabel*>(item(IDC_STEP_ICON));
    // Without a skin or a label the previous picture is left alone.
    if (!m_pHostSkin || !label)
        return;
    // An icon the skin cannot give leaves the place empty.
    QIcon icon;
    if (const HRESULT hr = m_pHostSkin->GetIcon(static_cast<UINT>(index), &icon); FAILED(hr))
        qWarning("Skórka nie podała ikony %d kroku logowania (0x%08X).", index, static_cast<unsigned>(hr));
    label->setPixmap(icon.pixmap(label->size()));
}

StepEnd CLoginManDlg::Step(const char* caption, CFlgDialog& page, int icon)
{
    if (!Exists())
        return StepEnd::GaveUp;
    setWindowTitle(QString::fromUtf8(caption));
    ShowPage(page);
    SetStepIcon(icon);
    // Next is enabled only once the page is in place, because OnNext picks the answers to read by
    // m_pCurrent.
    if (QWidget* next = item(IDOK))
        next->setEnabled(true);
    if (QWidget* giveUp = item(kGiveUpButton))
        giveUp->show();
    return RunStep();
}

StepEnd CLoginManDlg::SelectServer()
{
    m_serverPage.m_pServerList = values.serverList;
    m_serverPage.m_strServer = values.server;
    m_serverPage.m_bWindowsAuth = values.windowsAuth;
    // After giving up, the page is still current, since only OnNext replaces it with the status
    // page. Destroying it makes ShowPage create it again with the values set above instead of
    // returning early.
    if (m_pCurrent == &m_serverPage && m_serverPage.isCreated())
        m_serverPage.DestroyWindow();
    return Step("Wybór serwera", m_serverPage, kServerIcon);
}

StepEnd CLoginManDlg::SelectServerEx()
{
    m_serverExPage.m_pServerList = values.serverList;
    m_serverExPage.m_strServer = values.server;
    m_serverExPage.m_strSqlLogin = values.sqlLogin;
    m_serverExPage.m_strSqlPassword = values.sqlPassword;
    m_serverExPage.m_bWindowsAuth = values.windowsAuth;
    // Destroyed for the same reason as in SelectServer.
    if (m_pCurrent == &m_serverExPage && m_serverExPage.isCreated())
        m_serverExPage.DestroyWindow();
    return Step("Wybór serwera, użytkownika i hasła", m_serverExPage, kServerIcon);
}

StepEnd CLoginManDlg::SelectDatabase()
{
    // The page's fields are set before Step, which creates the window and then blocks until the
    // user answers.
    m_databasePage.m_bCreationAllowed = values.canCreateNew;
    m_databasePage.m_bNewMode = values.createNew;
    m_databasePage.m_strCompanyName = values.companyName;
    m_databasePage.m_pList = values.databaseList;
    return Step("Wybór podmiotu", m_databasePage, kDatabaseIcon);
}

StepEnd CLoginManDlg::SelectUser()
{
    m_userPage.m_pList = values.operatorList;
    m_userPage.m_strOperator = values.operatorName;
    // The password starts empty at each choice, so one typed for another operator is not carried
    // over.
    m_userPage.m_strPassword.clear();
    m_userPage.m_bFocusOnList = values.operatorChange;
    return Step("Wybór operatora systemu", m_userPage, kOperatorIcon);
}

StepEnd CLoginManDlg::ShowUpgrade()
{
    m_upgradePage.m_strQuestion = values.upgradeQuestion;
    const StepEnd end = Step("UPGRADE DB", m_upgradePage, kDatabaseIcon);
    return end;
}

namespace {

// Whether the text, wrapped as the control wraps it, stands whole in the control.
bool fitsIn(const QWidget& control, const std::string& text)
{
    // Only the width limits the wrapping; the height is left practically unbounded so that the
    // result tells the full need. Three lines of 15 pixels need 45 and do not fit a label 40 high.
    const QRect needed = control.fontMetrics().boundingRect(QRect(0, 0, control.width(), QWIDGETSIZE_MAX),
                                                            Qt::TextWordWrap, QString::fromStdString(text));
    return needed.height() <= control.height();
}

} // namespace

StepEnd CLoginManDlg::ShowError(const std::string& title, const std::string& text, const std::string& cause)
{
    if (!Exists())
        return StepEnd::GaveUp;
    setWindowTitle("Wystąpił błąd");
    ShowPage(m_commentsPage);
    ui::setWindowText(m_commentsPage.item(IDC_ERROR_TITLE), title);
    // The page's own text stands whole; the cause follows it only where the page has room for it
    // (it is in the error log in any case).
    QWidget* textControl = m_commentsPage.item(IDC_ERROR_TEXT);
    const std::string withCause = text + "\n" + cause;
    // The fit can be measured only now, after ShowPage has created the control and given it its
    // size.
    ui::setWindowText(textControl, !cause.empty() && textControl && fitsIn(*textControl, withCause) ? withCause : text);
    SetStepIcon(kErrorIcon);
    if (QWidget* next = item(IDOK)) {
        next->setEnabled(true);
        next->setFocus();
    }
    if (QWidget* giveUp = item(kGiveUpButton))
        giveUp->show();
    return RunStep();
}

StepEnd CLoginManDlg::ShowErrorRes(UINT titleId, const std::string& text)
{
    const auto title = controls::LoadStringResource(titleId);
    if (!title)
        return StepEnd::GaveUp;
    return ShowError(*title, text);
}

void CLoginManDlg::OnNext()
{
    // Without a waiting step there is no loop to end and no answer to take.
    if (!m_pStepLoop)
        return;
    // Taking a page's answers may ask the server (a new company's database name).
    const flg::FlgWaitCursor wait;
    // The answers must be read before ShowInfo below, because that destroys the current page's
    // window and makes the status page current.
    if (m_pCurrent == &m_serverPage || m_pCurrent == &m_serverExPage) {
        auto& page = static_cast<CServerPage&>(*m_pCurrent);
        page.TakeAnswers();
        values.server = page.m_strServer;
        values.windowsAuth = page.m_bWindowsAuth;
        // The SQL login and password are copied only from the extended page, so the plain one
        // leaves those in values unchanged.
        if (m_pCurrent == &m_serverExPage) {
            values.sqlLogin = page.m_strSqlLogin;
            values.sqlPassword = page.m_strSqlPassword;
        }
    } else if (m_pCurrent == &m_databasePage) {
        m_databasePage.GetResult(values.dbName, values.companyName);
        values.createNew = m_databasePage.m_bNewMode;
    } else if (m_pCurrent == &m_upgradePage) {
        values.upgradeConfirmed = m_upgradePage.Confirmed();
        values.headPassword = m_upgradePage.GetPassword();
    } else if (m_pCurrent == &m_userPage) {
        m_userPage.TakeAnswers();
        values.operatorName = m_userPage.m_strOperator;
        values.operatorPassword = m_userPage.m_strPassword;
        // The page's copy is emptied as soon as values holds the password.
        m_userPage.m_strPassword.clear();
    }
    // The error page stays in the frame until the next page or status line replaces it, which
    // avoids a flash of the status page between two errors.
    if (m_pCurrent != &m_commentsPage)
        ShowInfo();
    if (QWidget* next = item(IDOK))
        next->setEnabled(false);
    m_pStepLoop->exit(kStepNext);
}

void CLoginManDlg::OnGiveUp()
{
    if (m_pStepLoop)
        m_pStepLoop->exit(kStepGaveUp);
}

// ---- status and progress

void CLoginManDlg::ShowInfo()
{
    if (!Exists())
        return;
    setWindowTitle("Trwa logowanie, proszę czekać");
    ShowPage(m_infoPage);
    if (QWidget* next = item(IDOK))
        next->setEnabled(false);
    // Between the steps there is nothing to give up.
    if (QWidget* giveUp = item(kGiveUpButton))
        giveUp->hide();
}

void CLoginManDlg::PumpFor(int milliseconds)
{
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    // Painting and timers go on during the wait, but clicks and keys are held back by Qt and
    // delivered later, so no button handler runs from here. With 0 milliseconds the loop ends
    // after a short pass, enough to refresh a progress bar.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void CLoginManDlg::ShowStatus(const std::string& text, int pauseMilliseconds)
{
    if (!Exists())
        return;
    m_statusLines.push_back(text);
    while (m_statusLines.size() > kShownLines)
        m_statusLines.pop_front();
    // A status line may arrive while another page is up, for example after an error; the status
    // page is then brought back first.
    if (!m_infoPage.isCreated() || m_pCurrent != &m_infoPage)
        ShowInfo();
    // The last line is recognised by its pause alone: exactly 1000 stops the animation, and any
    // other length leaves it turning.
    if (pauseMilliseconds == kFinalPause)
        if (auto* busy = dynamic_cast<BusyIndicator*>(Animation()))
            busy->stop();
    std::string lines;
    // Blank lines on top keep the newest line at the bottom. With two lines A and B, three are
    // missing, so the text is three line breaks, A, a break and B; the final break is removed
    // because it would add a sixth line.
    for (std::size_t missing = kShownLines - m_statusLines.size(); missing > 0; --missing)
        lines += "\n";
    for (const auto& line : m_statusLines)
        lines += line + "\n";
    lines.pop_back();
    if (QWidget* shown = m_infoPage.item(IDC_INFO_LINES)) {
        ui::setWindowText(shown, lines);
        shown->repaint();
        // The new line rises into place: the contents go up a pixel at a time, a line's height less two.
        const int lineHeight = shown->fontMetrics().height();
        // A line height of 16 gives 14 steps of at least 1 ms each. The thread sleeps meanwhile,
        // so the loop handles no events.
        for (int pixel = 0; pixel < lineHeight - 2; ++pixel) {
            shown->scroll(0, -1);
            shown->update();
            QThread::msleep(1);
        }
    }
    if (g_statusPauses)
        PumpFor(pauseMilliseconds);
}

void CLoginManDlg::ShowLoginHeader(const std::string& server, const std::string& company, const std::string& version)
{
    // Plain labels: an ampersand shows as itself.
    ui::setWindowText(item(IDC_SERVER_VALUE), server);
    ui::setWindowText(item(IDC_COMPANY_VALUE), company);
    ui::setWindowText(item(IDC_VERSION_VALUE), version);
}

void CLoginManDlg::ShowCompanyLabel(bool shown)
{
    // Caption and value are switched together, so neither is left standing alone.
    for (const int id : {IDC_COMPANY_LABEL, IDC_COMPANY_VALUE})
        if (QWidget* label = item(id))
            label->setVisible(shown);
}

long CLoginManDlg::MessageBox(const std::string& text, long flags)
{
    return flg::FlgApp().DoMessageBox(text, static_cast<UINT>(flags), this);
}

bool CLoginManDlg::AskServerKeyHeld() const
{
    // This asks for the keyboard's state at this moment rather than at the last handled event, so
    // Ctrl counts even if it was pressed while the login was busy. Other modifiers held with it do
    // not matter.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

void CLoginManDlg::ProcessStarted()
{
    // The bars exist only while the status page is created; at other times progress calls leave
    // them alone.
    if (QProgressBar* first = m_infoPage.isCreated() ? m_infoPage.First() : nullptr) {
        first->setRange(0, 100);
        first->setValue(0);
        first->show();
    }
}

void CLoginManDlg::PercentComplete(long percent)
{
    if (QProgressBar* first = m_infoPage.isCreated() ? m_infoPage.First() : nullptr)
        first->setValue(static_cast<int>(percent));
    // The caller works on this thread, so the bar gets its chance to repaint here.
    PumpFor(0);
}

void CLoginManDlg::SecondPercentComplete(long percent)
{
    QProgressBar* first = m_infoPage.isCreated() ? m_infoPage.First() : nullptr;
    QProgressBar* second = m_infoPage.isCreated() ? m_infoPage.Second() : nullptr;
    if (!first || !second)
        return;
    // The first report makes room by halving the first bar: a width of 300 becomes 150. The second
    // bar's hidden flag records whether that has been done, so later reports only set the value.
    // isHidden() is used because isVisible() is also false when merely the parent is hidden.
    if (second->isHidden()) {
        first->resize(first->width() / 2, first->height());
        second->setRange(0, 100);
        second->setValue(0);
        second->show();
    }
    second->setValue(static_cast<int>(percent));
    PumpFor(0);
}

void CLoginManDlg::ProcessCompleted()
{
    QProgressBar* first = m_infoPage.isCreated() ? m_infoPage.First() : nullptr;
    QProgressBar* second = m_infoPage.isCreated() ? m_infoPage.Second() : nullptr;
    if (first)
        first->hide();
    // The width is doubled back, 150 to 300, only if the second bar was shown. Without this test a
    // process with one bar would leave the first twice as wide.
    if (first && second && !second->isHidden()) {
        second->hide();
        first->resize(first->width() * 2, first->height());
    }
}

} // namespace qx::login
