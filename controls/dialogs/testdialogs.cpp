/*
 * Runs a queue of tests inside a modal dialog and writes their output to a list box, where a line
 * can carry details that open a second dialog with a list of differences. The first paint posts a
 * command that starts the run; BeforeTest, PostTest and PrintLn then fill the list and move the
 * progress bar, and PrintLn pumps events so that the window keeps reacting. Each row stores an
 * index into `m_Details`, or -1 without details, and the details button follows the selected row.
 */
#include "controls/dialogs/testdialogs.h"

#include "controls/core/templatestyles.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>

#include <mutex>

namespace qx::controls {

namespace {

constexpr DWORD kTestPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD lines = kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;

void registerTestTemplates()
{
    // Both dialog constructors come through here, so the flag keeps the registration to one pass
    // however many dialogs are created.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogTemplate("IDD_TEST_OUTPUT",
                               qx::ui::DialogTemplate{"Wyniki testów",
                                                      {276, 161},
                                                      kTestPopup | DS_MODALFRAME,
                                                      8,
                                                      {{"Static", "", IDC_TEST_FRAME, {0, 0, 7, 134}, kChild},
                                                       {"ListBox", "", IDC_TEST_LINES, {7, 7, 262, 112}, lines},
                                                       {"msctls_progress32", "", IDC_TEST_PROGRESS, {7, 121, 262, 8}, kChild},
                                                       {"Button", "GO!", IDC_TEST_GO, {7, 139, 50, 14}, kChild | WS_TABSTOP},
                                                       {"Button", "Szczegóły", IDC_TEST_DETAILS, {60, 139, 50, 14},
                                                        kChild | WS_TABSTOP},
                                                       {"Button", "Zamknij", IDOK, {219, 139, 50, 14},
                                                        kChild | WS_TABSTOP | BS_DEFPUSHBUTTON}}});
        // Unlike the first template, this one has a sizing border, which is why CDlgDetails sets
        // flex constraints.
        RegisterDialogTemplate("IDD_FLG_TEST_OUTPUT",
                               qx::ui::DialogTemplate{"Wyniki testów",
                                                      {272, 198},
                                                      kTestPopup | WS_THICKFRAME,
                                                      8,
                                                      {{"Static", "", IDC_TEST_FRAME, {0, 0, 7, 174}, kChild},
                                                       {"ListBox", "", IDC_TEST_DETAILS_LINES, {7, 7, 258, 159}, lines},
                                                       {"Button", "Zamknij", IDOK, {215, 177, 50, 14},
                                                        kChild | WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    });
}

} // namespace

// ---- the differences

CDlgDetails::CDlgDetails(const CObjTestErrorList* errors) : CFlgDialog("IDD_FLG_TEST_OUTPUT", nullptr), m_pList(errors)
{
    registerTestTemplates();
    SetColorWindowBkgnd(IDC_TEST_FRAME);
    m_bSizeGrip = true;
}

void CDlgDetails::OnLoadData(CFlgDataExchange& dx)
{
    ListControl list = ListControl::list(dx.Control(IDC_TEST_DETAILS_LINES));
    list.reset();
    if (m_pList)
        for (const auto& error : *m_pList) {
            // A std::string must not be built from a null pointer, so a missing description
            // becomes an empty one.
            const std::string description = error->GetDescription() ? error->GetDescription() : "";
            const char* detail = error->GetDetail();
            // Description "Name" with detail "1 <> 2" gives "Name | 1 <> 2"; a null or empty
            // detail leaves the description alone.
            list.addString(detail && *detail ? description + " | " + detail : description);
        }
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

void CDlgDetails::AddFlexConstraints()
{
    // The list takes up the extra width and height, while the button keeps its size and moves with
    // the bottom right corner.
    m_FlexPlugin->AddFlexConstraint(IDC_TEST_DETAILS_LINES, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
    m_FlexPlugin->AddFlexConstraint(IDOK, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
}

void CDlgObjTestDetails::ShowDetails()
{
    // The list is borrowed, not owned: it has to outlive this object and the dialog opened here.
    if (!m_pList)
        return;
    CDlgDetails dialog(m_pList);
    dialog.DoModal();
}

// ---- the queue

CDlgTestQueue::CDlgTestQueue(QWidget* parent) : CFlgDialog("IDD_TEST_OUTPUT", parent)
{
    registerTestTemplates();
    SetColorWindowBkgnd(IDC_TEST_FRAME);
    onCommand(IDC_TEST_GO, [this] { OnStartTests(); });
    // The first paint posts this command; it shares its handler with the GO! button.
    onCommand(ID_START_TESTS, [this] { OnStartTests(); });
    onCommand(IDC_TEST_DETAILS, [this] { OnSzeczegolyTestu(); });
    onControl(IDC_TEST_LINES, LBN_SELCHANGE, [this] { OnSelChangeLista(); });
}

CDlgTestQueue::~CDlgTestQueue() = default;

void CDlgTestQueue::RunTests()
{
    // Only opens the dialog. The tests run later, through the qualified base call in OnStartTests.
    DoModal();
}

void CDlgTestQueue::paintEvent(QPaintEvent* event)
{
    CFlgDialog::paintEvent(event);
    // The tests start once the dialog is up.
    if (m_bAutoStart) {
        // Cleared before the post so that later paints start no second run. Posting instead of
        // calling lets this paint finish first.
        m_bAutoStart = false;
        qx::ui::postMessage(this, WM_COMMAND, MAKEWPARAM(ID_START_TESTS, 0), 0);
    }
}

void CDlgTestQueue::OnStartTests()
{
    // PrintLn pumps events during a run, so another click on GO! can arrive here while the queue
    // is still working.
    if (IsWorking())
        return;
    ListControl::list(item(IDC_TEST_LINES)).reset();
    auto* progress = qobject_cast<QProgressBar*>(item(IDC_TEST_PROGRESS));
    const int count = GetTestCount() & 0xFFFF;
    if (progress) {
        progress->setRange(0, count);
        progress->setValue(0);
    }
    // The qualification matters: a plain RunTests() would call the override and open the dialog
    // again.
    CTestQueue::RunTests();
    if (progress)
        progress->setValue(count);
}

void CDlgTestQueue::BeforeTest(CTestItem* test)
{
    PrintLn(TestStartLine(test->GetName()).c_str(), nullptr);
}

void CDlgTestQueue::PostTest(CTestItem* test)
{
    PrintLn(TestEndLine(test->GetName()).c_str(), nullptr);
    if (auto* progress = qobject_cast<QProgressBar*>(item(IDC_TEST_PROGRESS)))
        progress->setValue(GetCurrentTestNo());
}

void CDlgTestQueue::PrintLn(const char* text, std::unique_ptr<CTestDetails> details)
{
    ListControl list = ListControl::list(item(IDC_TEST_LINES));
    const int index = list.addString(text ? text : "(null)");
    // Stored as 0xFFFFFFFF and read back as -1 through the int32 cast, which marks a line without
    // details.
    std::uint32_t data = static_cast<std::uint32_t>(-1);
    if (details) {
        // The index is taken before the push: with 3 details stored, the new one gets 3.
        // OnStartTests empties the list box but not `m_Details`, so a second run numbers on from
        // there.
        data = static_cast<std::uint32_t>(m_Details.size());
        m_Details.push_back(std::move(details));
    }
    list.setItemData(index, data);
    list.setCurrentIndex(index);
    // Updates the button directly instead of relying on a notification for a selection made by
    // code.
    OnSelChangeLista();
    // Lines appear while the tests run, and "Zamknij" can stop the queue between two tests.
    QCoreApplication::processEvents();
}

void CDlgTestQueue::HandleOK()
{
    // During a run this click arrives from inside PrintLn's processEvents, with the queue still on
    // the stack, so the queue is told to stop before the base class handles OK.
    if (IsWorking())
        TerminateTests();
    CFlgDialog::HandleOK();
}

void CDlgTestQueue::OnSelChangeLista()
{
    const ListControl list = ListControl::list(item(IDC_TEST_LINES));
    const int index = list.currentIndex();
    if (QWidget* button = item(IDC_TEST_DETAILS))
        button->setEnabled(index >= 0 && static_cast<std::int32_t>(list.itemData(index)) >= 0);
}

void CDlgTestQueue::OnSzeczegolyTestu()
{
    const ListControl list = ListControl::list(item(IDC_TEST_LINES));
    const int index = list.currentIndex();
    if (index < 0)
        return;
    const auto data = static_cast<std::int32_t>(list.itemData(index));
    if (data >= 0 && static_cast<std::size_t>(data) < m_Details.size() && m_Details[data])
        m_Details[data]->ShowDetails();
}

} // namespace qx::controls
