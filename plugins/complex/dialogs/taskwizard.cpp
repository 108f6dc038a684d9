/*
 * Drives a task wizard: a frame with a header band shows one page at a time and runs the task on a
 * worker thread from its last page. Pages are added before the dialog opens; onInitDialog creates
 * them as children over one common area, and ShowPage switches between them, with Next asking the
 * current page's Leave first. Finish starts the worker, whose events and outcome come back as
 * queued calls, so the run page is updated on the dialog's own thread. m_bRunning, m_bFinished and
 * m_bAbortRequested then decide what the buttons and keys do.
 */
#include "plugins/complex/dialogs/taskwizard.h"

#include "controls/dialogs/dialogtemplates.h"
#include "plugins/complex/backup/complexbackup.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <mutex>

namespace qx::complex {

namespace {

constexpr const char* kFrameTemplate = "IDD_COMPLEX_TASK";
constexpr const char* kRunTemplate = "IDD_COMPLEX_RUN";
constexpr int IDC_WIZARD_BAND = 1283;
constexpr int IDC_HEADER_PICTURE = 1223;
constexpr int IDC_TITLE = 1222;
constexpr int IDC_INFO = 1150;
constexpr int IDC_PAGE = 1300;
// The pages, in their order, as children of the frame that its flexible layout places with the area.
constexpr int IDC_FIRST_PAGE = 1301;
constexpr int IDC_BACK = 12323;
constexpr int IDC_NEXT = 12324;
constexpr int IDC_FINISH = ID_WIZFINISH;
constexpr int IDC_PROGRESS = 1240;
constexpr int IDC_PROGRESS2 = 1241;
constexpr int IDC_RUN_LIST = 1250;

// The frame and the pages call this from their constructors; the first call registers both
// templates and later ones do nothing.
void registerWizardTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        // Next and Finish share the rectangle {164, 220, 50, 14}, so one of the two has to be
        // hidden at any time; UpdateButtons sees to that.
        controls::RegisterDialogTemplate(
            kFrameTemplate, {"",
                             {330, 240},
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME,
                             8,
                             {
                                 // Three lines of information beside the picture: the longest needs them.
                                 {"Static", "", IDC_WIZARD_BAND, {0, 0, 330, 44}, child},
                                 {"Static", "", IDC_HEADER_PICTURE, {6, 6, 32, 32}, child},
                                 {"Static", "", IDC_TITLE, {44, 5, 280, 10}, child},
                                 {"Static", "", IDC_INFO, {44, 16, 280, 26}, child},
                                 {"Static", "", IDC_PAGE, {7, 48, 316, 164}, child},
                                 {"Button", "< &Wstecz", IDC_BACK, {114, 220, 50, 14}, tab},
                                 {"Button", "&Dalej >", IDC_NEXT, {164, 220, 50, 14}, tab | BS_DEFPUSHBUTTON},
                                 {"Button", "W&ykonaj", IDC_FINISH, {164, 220, 50, 14}, tab},
                                 {"Button", "Anuluj", IDCANCEL, {219, 220, 50, 14}, tab},
                                 {"Button", "Pomoc", controls::ID_HELP, {273, 220, 50, 14}, tab},
                             }});
        // The size equals the frame's IDC_PAGE area, 316 by 164 units. The list ends at 134 and
        // the bars take 140 to 150 and 154 to 164, which fills the page to its lower edge.
        controls::RegisterDialogTemplate(kRunTemplate,
                                         {"",
                                          {316, 164},
                                          WS_CHILD,
                                          8,
                                          {
                                              {"ListBox", "", IDC_RUN_LIST, {0, 0, 316, 134},
                                               tab | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT},
                                              {"msctls_progress32", "", IDC_PROGRESS, {0, 140, 316, 10}, child},
                                              {"msctls_progress32", "", IDC_PROGRESS2, {0, 154, 316, 10}, child},
                                          }});
    });
}

} // namespace

// ---- pages

CComplexTaskPage::CComplexTaskPage(const char* templateName, std::string title, std::string info)
    : CFlgDialog(templateName, nullptr), m_strTitle(std::move(title)), m_strInfo(std::move(info))
{
    registerWizardTemplates();
}

// Goes through Next, and so through the page's Leave: Enter cannot skip the page's checks.
void CComplexTaskPage::HandleOK()
{
    if (m_pWizard)
        m_pWizard->Next();
}

void CComplexTaskPage::HandleCancel()
{
    if (m_pWizard)
        m_pWizard->HandleCancel();
}

bool CComplexTaskPage::SaveAndCheck()
{
    // Errors of an earlier attempt have to go first, or HasErrors would still refuse a page that
    // has since been corrected.
    RemoveErrors();
    m_pErrors->clear();
    CFlgDialog::SaveData();
    if (!HasErrors())
        return true;
    ShowErrors();
    return false;
}

std::string CComplexTaskPage::Caption() const
{
    // A page is a child widget, so window() climbs to the top-level dialog, whose title
    // onInitDialog has set.
    return window()->windowTitle().toStdString();
}

CRunPage::CRunPage(std::string title, std::string info, std::string heading)
    : CComplexTaskPage(kRunTemplate, std::move(title), std::move(info)), m_strHeading(std::move(heading))
{
}

bool CRunPage::onInitDialog()
{
    CComplexTaskPage::onInitDialog();
    m_list.SubclassDlgItem(IDC_RUN_LIST, this);
    m_list.SetAutoScroll(true);
    for (const int id : {IDC_PROGRESS, IDC_PROGRESS2})
        if (auto* bar = qobject_cast<QProgressBar*>(item(id))) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
    return false;
}

void CRunPage::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    // The list takes the added height and the bars move down by it, so they stay below the list at
    // any size.
    m_FlexPlugin->AddFlexConstraint(IDC_PROGRESS, controls::FLX_EXPANDRIGHT, controls::FLX_SHIFTDOWN);
    m_FlexPlugin->AddFlexConstraint(IDC_PROGRESS2, controls::FLX_EXPANDRIGHT, controls::FLX_SHIFTDOWN);
    m_FlexPlugin->AddFlexConstraint(IDC_RUN_LIST, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
}

void CRunPage::ShowDatabases(const std::vector<std::string>& names)
{
    // Starts from an empty list, so coming back to the page with another choice leaves no old
    // names behind.
    m_list.ResetContent();
    m_list.AddHead(m_list.GetCount(), m_strHeading.c_str());
    for (const std::string& name : names)
        m_list.AddItem(m_list.GetCount(), "", name.c_str());
}

void CRunPage::OnMessage(const std::string& text)
{
    m_list.AddItem(m_list.GetCount(), "", oneLine(text).c_str());
}

void CRunPage::OnPercent(long percent)
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_PROGRESS)))
        bar->setValue(static_cast<int>(percent));
    // The wizard's hook for acting on an abort request. OnStarted and OnCompleted pass through
    // here with 0 and 100, so the hook also runs at both ends of a step.
    if (m_pWizard)
        m_pWizard->OnTaskProgress();
}

// Moves the second bar without calling OnTaskProgress, so an abort request waits for the next main
// progress event.
void CRunPage::OnPercent2(long percent)
{
    if (auto* bar = qobject_cast<QProgressBar*>(item(IDC_PROGRESS2)))
        bar->setValue(static_cast<int>(percent));
}

void CRunPage::OnStarted(const std::string& task)
{
    OnPercent(0);
    m_list.AddHead(m_list.GetCount(), task.c_str());
}

void CRunPage::OnCompleted(const std::string& description)
{
    m_list.AddItem(m_list.GetCount(), "", oneLine(description).c_str());
    OnPercent(100);
}

// ---- the wizard

CComplexTaskDlg::CComplexTaskDlg(std::string caption, QWidget* parent)
    : CFlgDialog(kFrameTemplate, parent), m_strCaption(std::move(caption))
{
    registerWizardTemplates();
    SetColorWindowBkgnd(IDC_WIZARD_BAND);
    onCommand(IDC_BACK, [this] { Back(); });
    onCommand(IDC_NEXT, [this] { Next(); });
    onCommand(IDC_FINISH, [this] { Finish(); });
}

// Destroying a std::thread that is still joinable terminates the program. The join blocks until
// RunTask has returned.
CComplexTaskDlg::~CComplexTaskDlg()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Keeps a plain pointer: the caller owns the page and must keep it alive while the wizard uses it.
// Pages have to be added before the dialog opens, since onInitDialog creates the ones it finds.
void CComplexTaskDlg::AddPage(CComplexTaskPage& page)
{
    page.m_pWizard = this;
    m_pages.push_back(&page);
}

// Has to be the last page added: UpdateButtons and HandleOK recognise the run page by the last
// index, while Finish and ShowPage use m_pRun.
void CComplexTaskDlg::SetRunPage(CRunPage& page)
{
    AddPage(page);
    m_pRun = &page;
}

com::ComPtr<IComplexTaskEvents> CComplexTaskDlg::MakeEventSink()
{
    return makeQueuedEventSink(m_pRun, m_pRun);
}

bool CComplexTaskDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    setWindowTitle(QString::fromStdString(m_strCaption));
    SetBold(IDC_TITLE);
    // The placeholder gives the pages their place and size; it is hidden once they are set up but
    // stays in the flexible layout.
    const QWidget* area = item(IDC_PAGE);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        CComplexTaskPage* page = m_pages[i];
        page->Create(this);
        // A page's template has no sizing frame of its own, which fixes its size; the frame sizes it.
        page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // It paints its own background, as a child dialog does, over the frame's band growing with it.
        page->setAutoFillBackground(true);
        // Numbers the pages 1301, 1302, 1303 and so on, the same ids AddFlexConstraints uses to
        // make them follow the area.
        ui::setControlId(page, IDC_FIRST_PAGE + static_cast<int>(i));
        if (area)
            page->setGeometry(area->geometry());
        page->hide();
    }
    if (QWidget* hidden = item(IDC_PAGE))
        hidden->hide();
    ShowPage(0);
    return false;
}

void CComplexTaskDlg::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    m_FlexPlugin->AddFlexConstraint(IDC_WIZARD_BAND, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_INFO, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_PAGE, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    // Every page, shown or not, follows the area, so that its own flexible layout acts.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_FlexPlugin->AddFlexConstraint(IDC_FIRST_PAGE + static_cast<UINT>(i), controls::FLX_EXPANDRIGHT,
                                        controls::FLX_EXPANDDOWN);
    for (const int id : {IDC_BACK, IDC_NEXT, IDC_FINISH, IDCANCEL, static_cast<int>(controls::ID_HELP)})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

void CComplexTaskDlg::ShowPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    // m_nCurrent is -1 until the first page is shown, when there is nothing to hide.
    if (m_nCurrent >= 0)
        m_pages[static_cast<std::size_t>(m_nCurrent)]->hide();
    m_nCurrent = index;
    CComplexTaskPage* page = m_pages[static_cast<std::size_t>(index)];
    ui::setWindowText(item(IDC_TITLE), page->Title());
    ui::setWindowText(item(IDC_INFO), page->Info());
    ShowHeaderPicture(page->HeaderBitmap());
    // Enter comes before the page is made visible, so what it fills in is there when the page
    // appears.
    page->Enter();
    // Back at a running page, its list goes on with the run's lines.
    if (page == m_pRun && !m_bRunning)
        m_pRun->ShowDatabases(DatabaseNames());
    page->show();
    UpdateButtons();
    page->focusAsOpenedPage();
}

void CComplexTaskDlg::ShowHeaderPicture(UINT bitmap)
{
    auto* picture = qobject_cast<QLabel*>(item(IDC_HEADER_PICTURE));
    if (!picture)
        return;
    QPixmap shown;
    // A skin without the picture leaves the band without one, as a host without a skin does.
    if (m_pSkin && FAILED(m_pSkin->GetBitmap(bitmap, -1, &shown)))
        shown = QPixmap();
    picture->setPixmap(shown);
}

void CComplexTaskDlg::UpdateButtons()
{
    // With three pages the run page is index 2: there Finish replaces Next.
    const bool onRun = m_nCurrent == static_cast<int>(m_pages.size()) - 1;
    if (QWidget* back = item(IDC_BACK))
        back->setEnabled(m_nCurrent > 0 && !m_bFinished);
    if (QWidget* next = item(IDC_NEXT))
        next->setVisible(!onRun);
    if (QWidget* finish = item(IDC_FINISH)) {
        finish->setVisible(onRun);
        finish->setEnabled(!m_bFinished);
    }
    ui::setWindowText(item(IDCANCEL), m_bFinished ? "Zamknij" : "Anuluj");
    // The default button is the one Enter presses: Next, on the run page "W&ykonaj", and once the run
    // has ended "Zamknij", closing being all that is left.
    if (auto* button = qobject_cast<QPushButton*>(item(m_bFinished ? IDCANCEL : onRun ? IDC_FINISH : IDC_NEXT)))
        button->setDefault(true);
}

// Needs a page already shown, as m_nCurrent indexes m_pages. With three pages, index 1 leads to 2,
// and at 2 the call returns because 3 >= 3. A page whose Leave answers false stays.
void CComplexTaskDlg::Next()
{
    if (m_nCurrent + 1 >= static_cast<int>(m_pages.size()))
        return;
    if (!m_pages[static_cast<std::size_t>(m_nCurrent)]->Leave())
        return;
    ShowPage(m_nCurrent + 1);
}

// Leave is not asked, so a page with wrong or incomplete input can still be left backwards.
void CComplexTaskDlg::Back()
{
    if (!m_bFinished && m_nCurrent > 0)
        ShowPage(m_nCurrent - 1);
}

void CComplexTaskDlg::Finish()
{
    // Finish stays pressable during a run; a second press starts nothing.
    if (m_bRunning || m_bFinished || !m_pRun)
        return;
    // Both flags are set before the thread starts: a second press is then turned away, and a
    // request left from an earlier run cannot stop this one.
    m_bRunning = true;
    m_bAbortRequested = false;
    UpdateButtons();
    const auto sink = MakeEventSink();
    // Becomes null when the wizard is destroyed, which the queued handler below relies on.
    QPointer<CComplexTaskDlg> self(this);
    m_worker = std::thread([this, self, sink] {
        // A failure with a message is shown on the run page; one without gets its cause from
        // failureText and goes to OnTaskFailed. A run the user stopped yields no cause.
        std::string message;
        const HRESULT hr = RunTask(sink.get(), message);
        // The task's error information is this thread's.
        const std::string cause = FAILED(hr) && hr != kComplexTaskAborted && message.empty() ? failureText(hr) : "";
        // Posted to the application object, which outlives the wizard, so the handler runs on the
        // main thread and finds out there whether the wizard still exists.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, hr, message, cause] {
                if (!self)
                    return;
                self->m_bRunning = false;
                // Ends at once, since posting this handler was the thread's last act. It leaves
                // m_worker empty, as assigning a new thread to a joinable one would terminate the
                // program. After onDestroy has joined there is nothing left to do.
                if (self->m_worker.joinable())
                    self->m_worker.join();
                // A stopped run closes the dialog without setting m_bFinished; success and other
                // failures leave it open with its list to read.
                if (hr == kComplexTaskAborted) {
                    self->EndDialog(ID_WIZFINISH);
                    return;
                }
                self->m_bFinished = true;
                if (self->m_pRun && !message.empty())
                    self->m_pRun->OnMessage(message);
                if (!cause.empty())
                    self->OnTaskFailed(hr, cause);
                self->UpdateButtons();
            },
            Qt::QueuedConnection);
    });
}

void CComplexTaskDlg::HandleOK()
{
    // m_bRunning is false by then, so HandleCancel closes the dialog with IDCANCEL.
    if (m_bFinished)
        HandleCancel();
    else if (m_nCurrent == static_cast<int>(m_pages.size()) - 1)
        Finish();
    else
        Next();
}

void CComplexTaskDlg::HandleCancel()
{
    if (m_bRunning) {
        // The dialog stays open. The flag is set before the hook is called, and the handler queued
        // by Finish closes the wizard if RunTask answers kComplexTaskAborted; a task that
        // completes first ends as a normal run.
        m_bAbortRequested = true;
        OnAbortRequested();
        return;
    }
    EndDialog(IDCANCEL);
}

void CComplexTaskDlg::onDestroy()
{
    // The worker uses this object, so it has to end before the base class tears the dialog down.
    // The wait holds up the calling thread until RunTask returns.
    if (m_worker.joinable())
        m_worker.join();
    CFlgDialog::onDestroy();
}

} // namespace qx::complex
