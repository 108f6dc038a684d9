/*
 * Lets the user set how a company database is archived and, in run mode, starts the backup. The
 * sheet owns one ArchiveSettings that the three pages share by reference: it is loaded when the
 * sheet opens, a page copies it into its controls when first shown and copies the controls back on
 * saving. On OK the sheet's OnSaveData has the opened pages store their values and add their
 * errors to the sheet's list, and OnUpdate calls Execute in run mode. Execute settles the password
 * and hands the settings to a progress dialog. The connection must be set before the sheet opens,
 * because loading already uses the server name.
 */
#include "login/backup/archiwexecdlg.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/object/pagenotify.h"
#include "platform/ui/pagekeys.h"
#include "interfaces/login.h"
#include "interfaces/officeconnection.h"
#include "login/backup/archivecontrols.h"
#include "login/backup/backupdlg.h"
#include "login/manager/loginsettings.h"
#include "login/wizard/controlstate.h"
#include "platform/ado/com_objects.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/com/com_error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>

#include <ctime>
#include <mutex>

namespace qx::login {

namespace {

constexpr const char* kSheetTemplate = "IDD_OSTREL_ARCHIWIZACJA";
constexpr const char* kLocationTemplate = "IDD_OSTREL_ARCH_LOKALIZACJA";
constexpr const char* kCompressionTemplate = "IDD_OSTREL_ARCH_KOMPRESJA";
constexpr const char* kProtectionTemplate = "IDD_OSTREL_ARCH_ZABEZPIECZENIA";
constexpr const char* kLayoutSection = "Archiwizacja_danych";

constexpr int IDC_TABS = 12320;
constexpr int IDC_PAGE_AREA = 12321;
using namespace archivecontrols;

constexpr const char* kTabs[] = {"Lokalizacja", "Kompresja", "Zabezpieczenia"};
// Page() and the sheet's OnSaveData() count to 3 on their own, so another tab needs both changed
// along with kTabs.
constexpr int kPageCount = static_cast<int>(std::size(kTabs));

// The sheet's constructor calls this each time; call_once lets only the first call register, even
// if sheets are made on several threads.
void registerTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr int none = 0xFFFF;
        // The tab strip ends at 7 + 14 = 21, where the page area begins. That area lacks
        // WS_VISIBLE: it is a placeholder whose rectangle SelectPage() gives to each page.
        controls::RegisterDialogTemplate(kSheetTemplate,
                                         {"Archiwizacja",
                                          {262, 178},
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                          8,
                                          {
                                              {"SysTabControl32", "", IDC_TABS, {7, 7, 248, 14}, tab},
                                              {"Static", "", IDC_PAGE_AREA, {7, 21, 248, 128}, WS_CHILD},
                                              {"Button", "OK", IDOK, {95, 157, 50, 14}, tab | BS_DEFPUSHBUTTON},
                                              {"Button", "Anuluj", IDCANCEL, {150, 157, 50, 14}, tab},
                                              {"Button", "Pomoc", 57670, {205, 157, 50, 14}, tab},
                                          }});
        // The 248 by 128 units equal the size of IDC_PAGE_AREA in the sheet, so a layout made here
        // fits the rectangle the page gets later. Change both together.
        const auto page = [](std::vector<ui::DialogItem> items) {
            return ui::DialogTemplate{"", {248, 128}, WS_CHILD | WS_VISIBLE, 8, std::move(items)};
        };
        // WS_GROUP opens a group at the first radio button and the next one closes it at the edit
        // field, so the three name rules exclude one another and the check box below stays
        // outside.
        controls::RegisterDialogTemplate(
            kLocationTemplate,
            page({
                {"Static", "Folder archiwum:", none, {6, 10, 70, 8}, child},
                {"vel_folderedit", "", IDC_ARCHIVE_FOLDER, {80, 8, 160, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                {"Static", "Folder roboczy:", none, {6, 28, 70, 8}, child},
                {"vel_folderedit", "", IDC_WORK_FOLDER, {80, 26, 160, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                {"Button", "Nazwa archiwum:", none, {6, 44, 236, 60}, child | BS_GROUPBOX},
                {"Button", "tworzona na podstawie nazwy podmiotu", IDC_NAME_DATABASE, {14, 56, 220, 10},
                 tab | WS_GROUP | BS_AUTORADIOBUTTON},
                {"Button", "tworzona na podstawie nazwy podmiotu i daty", IDC_NAME_DATED, {14, 70, 220, 10},
                 tab | BS_AUTORADIOBUTTON},
                {"Button", "podana przez użytkownika:", IDC_NAME_TYPED, {14, 86, 104, 10}, tab | BS_AUTORADIOBUTTON},
                {"Edit", "", IDC_NAME, {120, 84, 114, 12}, tab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP},
                {"Button", "Nadpisuj archiwa o tej samej nazwie bez pytania", IDC_OVERWRITE, {6, 110, 236, 10},
                 tab | BS_AUTOCHECKBOX},
            }));
        // The list box stands between the two radio buttons without parting them, as it carries no
        // WS_GROUP; the group ends at the megabyte field.
        controls::RegisterDialogTemplate(
            kCompressionTemplate,
            page({
                {"Button", "Kompresuj archiwum", IDC_COMPRESS, {6, 8, 200, 10}, tab | BS_AUTOCHECKBOX},
                {"Static", "Dziel archiwum na pliki o rozmiarze", IDC_SPLIT_LABEL, {6, 26, 200, 8}, child},
                {"Button", "wybranym:", IDC_SIZE_LISTED, {14, 42, 80, 10}, tab | WS_GROUP | BS_AUTORADIOBUTTON},
                {"ComboBox", "", IDC_SIZE_LIST, {98, 40, 140, 80}, tab | CBS_DROPDOWNLIST | WS_VSCROLL},
                {"Button", "zdefiniowanym (MB):", IDC_SIZE_TYPED, {14, 60, 80, 10}, tab | BS_AUTORADIOBUTTON},
                {"Edit", "", IDC_SIZE_MB, {98, 58, 50, 12}, tab | WS_BORDER | ES_RIGHT | WS_GROUP},
                {"msctls_updown32", "", IDC_SIZE_SPIN, {148, 58, 10, 12}, child},
            }));
        controls::RegisterDialogTemplate(
            kProtectionTemplate,
            page({
                {"Button", "Zabezpiecz archiwum hasłem:", IDC_PROTECT, {6, 8, 200, 10}, tab | BS_AUTOCHECKBOX},
                {"Button", "użytkownika", archivecontrols::IDC_PWD_USER, {14, 24, 150, 10}, tab | WS_GROUP | BS_AUTORADIOBUTTON},
                {"Button", "szefa firmy", IDC_PWD_HEAD, {14, 38, 150, 10}, tab | BS_AUTORADIOBUTTON},
                {"Button", "podanym:", IDC_PWD_TYPED, {14, 52, 60, 10}, tab | BS_AUTORADIOBUTTON},
                {"Edit", "", IDC_PASSWORD, {78, 50, 160, 12}, tab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD | WS_GROUP},
            }));
    });
}

} // namespace

// ---- "Lokalizacja"

CArchiwParamsPodstPP::CArchiwParamsPodstPP(CArchiwExecDlg& sheet, ArchiveSettings& settings)
    : CFlgPropertyPage(kLocationTemplate, nullptr), m_sheet(sheet), m_settings(settings)
{
    // The three buttons share a handler that reads the state of the controls rather than being
    // told which one was pressed, so onInitDialog() can call it too.
    for (const int id : {IDC_NAME_DATABASE, IDC_NAME_DATED, IDC_NAME_TYPED})
        onCommand(id, [this] { ApplyNameRule(); });
}

// The stored name goes in first and ApplyNameRule() runs last: it keeps that text under the typed
// rule and otherwise replaces it with a sample.
bool CArchiwParamsPodstPP::onInitDialog()
{
    CFlgPropertyPage::onInitDialog();
    ui::setWindowText(item(IDC_ARCHIVE_FOLDER), m_settings.archiveFolder);
    ui::setWindowText(item(IDC_WORK_FOLDER), m_settings.workingFolder);
    ui::setWindowText(item(IDC_NAME), m_settings.userName);
    const int radios[] = {IDC_NAME_DATABASE, IDC_NAME_DATED, IDC_NAME_TYPED};
    // A stored rule outside 0 to 2 is pulled to the nearest one: 7 selects the typed name, -1 the
    // plain one. Without the clamp the index could leave the array.
    setChecked(item(radios[std::clamp(m_settings.nameType, 0, 2)]), true);
    setChecked(item(IDC_OVERWRITE), m_settings.overwrite);
    ApplyNameRule();
    return false;
}

// The field is an input under the typed rule and a disabled preview under the other two. Changing
// to the typed rule does not clear it, so the last sample stays as the text to edit. The dated
// sample takes the time of the choice and does not run on with the clock.
void CArchiwParamsPodstPP::ApplyNameRule()
{
    QWidget* name = item(IDC_NAME);
    if (checked(item(IDC_NAME_TYPED))) {
        enable(name, true);
        if (name)
            name->setFocus();
        return;
    }
    enable(name, false);
    // A sample of the name the archive gets.
    ui::setWindowText(name, checked(item(IDC_NAME_DATED))
                                ? "podmiot_" + QDateTime::currentDateTime().toString("yyyyMMddHHmmss").toStdString()
                                : std::string("podmiot"));
}

// A page that was never opened has no controls to read; returning early keeps what was loaded.
void CArchiwParamsPodstPP::TakeValues()
{
    if (!isCreated())
        return;
    m_settings.archiveFolder = ui::windowText(item(IDC_ARCHIVE_FOLDER));
    m_settings.workingFolder = ui::windowText(item(IDC_WORK_FOLDER));
    // The reverse of the radios array in onInitDialog(); 0 also stands for the case that no button
    // is checked.
    m_settings.nameType = checked(item(IDC_NAME_TYPED)) ? 2 : checked(item(IDC_NAME_DATED)) ? 1 : 0;
    m_settings.userName = ui::windowText(item(IDC_NAME));
    m_settings.overwrite = checked(item(IDC_OVERWRITE));
}

// The values are handed to the profile before they are checked, so an entry that raises an error
// below has been passed on as well.
void CArchiwParamsPodstPP::OnSaveData(controls::CFlgDataExchange& dx)
{
    TakeValues();
    SaveLocationSettings(m_sheet.Profile(), m_settings);
    if (m_settings.archiveFolder.empty())
        dx.AddError(IDC_ARCHIVE_FOLDER, "Należy podać folder archiwum!");
    if (m_settings.workingFolder.empty()) {
        // The save above was given the empty text, not this default. The folder also goes into the
        // field, so that the user sees it and a further TakeValues() reads it back instead of an
        // empty string.
        if (m_settings.workingFolderMayDefault) {
            m_settings.workingFolder = base::temporaryFolder().string();
            ui::setWindowText(item(IDC_WORK_FOLDER), m_settings.workingFolder);
        } else {
            dx.AddError(IDC_WORK_FOLDER, "Należy podać folder roboczy!");
        }
    }
    // The other two rules do not use text typed by the user, so only this one is checked. The
    // function returns the message to show, or an empty string when there is no objection.
    if (m_settings.nameType == 2)
        if (const std::string problem = ArchiveNameLeavingFolder(m_settings.userName); !problem.empty())
            dx.AddError(IDC_NAME, problem);
}

// ---- "Kompresja"

CArchiwParamsDodatPP::CArchiwParamsDodatPP(CArchiwExecDlg& sheet, ArchiveSettings& settings)
    : CFlgPropertyPage(kCompressionTemplate, nullptr), m_sheet(sheet), m_settings(settings)
{
    for (const int id : {IDC_COMPRESS, IDC_SIZE_LISTED, IDC_SIZE_TYPED})
        onCommand(id, [this] { UpdateControls(); });
}

bool CArchiwParamsDodatPP::onInitDialog()
{
    CFlgPropertyPage::onInitDialog();
    ui::sendMessage(item(IDC_SIZE_SPIN), ui::UDM_SETRANGE32, 1, kMaxMegabytes);
    if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_SIZE_LIST))) {
        for (const auto& size : ArchiveSizes())
            sizes->addItem(QString::fromUtf8(size.text), QVariant::fromValue(size.sectors));
        // Row 0 is the fallback: a stored size that matches no row leaves it selected, and the
        // next TakeValues() then puts the size of row 0 into the settings.
        sizes->setCurrentIndex(0);
        if (m_settings.sizeChoice <= 0)
            for (int row = 0; row < sizes->count(); ++row)
                if (sizes->itemData(row).toUInt() == m_settings.sectors)
                    sizes->setCurrentIndex(row);
    }
    if (m_settings.sizeChoice > 0)
        ui::setWindowText(item(IDC_SIZE_MB), std::to_string(m_settings.SizeInMegabytes()));
    setChecked(item(IDC_COMPRESS), m_settings.compress);
    setChecked(item(m_settings.sizeChoice > 0 ? IDC_SIZE_TYPED : IDC_SIZE_LISTED), true);
    // textEdited is emitted for the user's typing and not for setText(), so filling the field from
    // code does not come here. A decimal comma is accepted: "12,5" is read as 12.5. A number above
    // the limit, and equally one below 0, sends the spin button to the upper limit. Text that is
    // no number is left alone, so an empty or half-typed entry is not disturbed.
    if (auto* megabytes = qobject_cast<QLineEdit*>(item(IDC_SIZE_MB)))
        connect(megabytes, &QLineEdit::textEdited, this, [this](const QString& text) {
            bool number = false;
            const double value = QString(text).replace(',', '.').toDouble(&number);
            if (number && (value > kMaxMegabytes || value < 0))
                ui::sendMessage(item(IDC_SIZE_SPIN), ui::UDM_SETPOS32, 0, kMaxMegabytes);
        });
    UpdateControls();
    return false;
}

// With compression on and a listed size chosen, the list is enabled and the megabyte field and its
// spin button are not; the other button swaps them. With compression off all the size controls are
// disabled, but the checked button stays checked and counts again when compression returns.
void CArchiwParamsDodatPP::UpdateControls()
{
    const bool compress = checked(item(IDC_COMPRESS));
    const bool listed = checked(item(IDC_SIZE_LISTED));
    for (const int id : {IDC_SPLIT_LABEL, IDC_SIZE_LISTED, IDC_SIZE_TYPED})
        enable(item(id), compress);
    enable(item(IDC_SIZE_LIST), compress && listed);
    enable(item(IDC_SIZE_MB), compress && !listed);
    enable(item(IDC_SIZE_SPIN), compress && !listed);
}

void CArchiwParamsDodatPP::TakeValues()
{
    if (!isCreated())
        return;
    m_settings.compress = checked(item(IDC_COMPRESS));
    m_settings.sizeChoice = checked(item(IDC_SIZE_TYPED)) ? 1 : 0;
    if (m_settings.sizeChoice > 0) {
        // Text that is no number converts to 0, so an empty field hands 0 to SectorsOf().
        const double megabytes = QString::fromStdString(ui::windowText(item(IDC_SIZE_MB))).replace(',', '.').toDouble();
        m_settings.sectors = ArchiveSettings::SectorsOf(megabytes);
    } else if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_SIZE_LIST))) {
        // The row carries its sector count from onInitDialog(), so nothing is converted here; with
        // no current row the result is 0.
        m_settings.sectors = sizes->currentData().toUInt();
    }
}

void CArchiwParamsDodatPP::Save()
{
    TakeValues();
    SaveCompressionSettings(m_sheet.Profile(), m_settings);
}

// This page has no input it rejects, hence the unnamed exchange argument.
void CArchiwParamsDodatPP::OnSaveData(controls::CFlgDataExchange&)
{
    Save();
}

// ---- "Zabezpieczenia"

CArchiwParamsHasloPP::CArchiwParamsHasloPP(CArchiwExecDlg& sheet, ArchiveSettings& settings)
    : CFlgPropertyPage(kProtectionTemplate, nullptr), m_sheet(sheet), m_settings(settings)
{
    for (const int id : {IDC_PROTECT, archivecontrols::IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED})
        onCommand(id, [this] { UpdateControls(); });
}

// The settings restore the check box and the kind of password, but no password text is put into
// the field: it starts empty each time the page is created.
bool CArchiwParamsHasloPP::onInitDialog()
{
    CFlgPropertyPage::onInitDialog();
    // The line edit itself refuses characters beyond this length, so OnSaveData() does not check
    // it.
    if (auto* password = qobject_cast<QLineEdit*>(item(IDC_PASSWORD)))
        password->setMaxLength(archivecontrols::kMaxPassword);
    setChecked(item(IDC_PROTECT), m_settings.protect);
    const int radios[] = {archivecontrols::IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED};
    setChecked(item(radios[std::clamp(m_settings.passwordType, 0, 2)]), true);
    UpdateControls();
    return false;
}

// The password field needs both the check box and the third button. The focus moves only when the
// field is enabled, since a disabled widget cannot take it.
void CArchiwParamsHasloPP::UpdateControls()
{
    const bool protect = checked(item(IDC_PROTECT));
    for (const int id : {archivecontrols::IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED})
        enable(item(id), protect);
    const bool typed = protect && checked(item(IDC_PWD_TYPED));
    enable(item(IDC_PASSWORD), typed);
    if (typed)
        if (QWidget* password = item(IDC_PASSWORD))
            password->setFocus();
}

void CArchiwParamsHasloPP::TakeValues()
{
    if (!isCreated())
        return;
    m_settings.protect = checked(item(IDC_PROTECT));
    m_settings.passwordType = checked(item(IDC_PWD_TYPED)) ? 2 : checked(item(IDC_PWD_HEAD)) ? 1 : 0;
    // Read whichever button is checked; ResolvePassword() uses this text only for type 2.
    m_settings.password = ui::windowText(item(IDC_PASSWORD));
}

void CArchiwParamsHasloPP::OnSaveData(controls::CFlgDataExchange& dx)
{
    TakeValues();
    SaveProtectionSettings(m_sheet.Profile(), m_settings);
    // This relies on the sheet applying its pages in the order 0, 1, 2: the compression page has
    // already written its choice when this one is asked. If that page was never opened, the loaded
    // value decides.
    if (m_settings.protect && !m_settings.compress)
        dx.AddError(IDC_PROTECT, "Hasło chroni tylko archiwum skompresowane; należy włączyć kompresję "
                                 "albo zrezygnować z hasła.");
}

// ---- the dialog

CArchiwExecDlg::CArchiwExecDlg(Mode mode, QWidget* parent)
    : CFlgDialog(kSheetTemplate, parent), m_mode(mode), m_profile(LoginSettings().File()),
      m_location(*this, m_settings), m_compression(*this, m_settings), m_protection(*this, m_settings)
{
    registerTemplates();
    m_strHelpTopic = kLayoutSection;
    // The pages write into the sheet's own error list, so a problem on one of them is known to the
    // sheet as a whole.
    for (CFlgPropertyPage* page : {static_cast<CFlgPropertyPage*>(&m_location), static_cast<CFlgPropertyPage*>(&m_compression),
                                   static_cast<CFlgPropertyPage*>(&m_protection)})
        page->SetErrorsArray(&m_DefErrors);
    // This answers the user's change of tab. SelectPage() blocks the strip's signals while it
    // moves the strip itself, so it is not called again from here.
    onControl(IDC_TABS, ui::notifyCommandCode(TCN_SELCHANGE), [this] {
        if (auto* tabs = qobject_cast<QTabBar*>(item(IDC_TABS)))
            SelectPage(tabs->currentIndex());
    });
}

void CArchiwExecDlg::SetInstance(IUnknown* instance)
{
    m_pInstance = com::ComPtr<IUnknown>(instance);
    // The layout is the user's, kept in the host's database.
    const auto factory = m_pInstance.tryAs<IFlgDataFactory>();
    // A host that offers no data factory is accepted; the layout is then not tied to a database
    // here.
    if (factory)
        SetDataForCfgSave(factory, kLayoutSection);
}

// The server name is needed as early as onInitDialog(), the rest only in Execute().
void CArchiwExecDlg::SetConnection(ServerLogin login, std::string database, std::string company)
{
    m_login = std::move(login);
    m_strDatabase = std::move(database);
    m_strCompany = std::move(company);
}

// Gives null outside 0 to 2. SelectPage() counts on that when m_current is -1 and there is no page
// to leave.
CFlgPropertyPage* CArchiwExecDlg::Page(int index)
{
    CFlgPropertyPage* pages[] = {&m_location, &m_compression, &m_protection};
    return index >= 0 && index < 3 ? pages[index] : nullptr;
}

bool CArchiwExecDlg::onInitDialog()
{
    // Loading comes before the first page is created, as pages fill their controls from these
    // settings. The assignment changes the existing object, so the references held by the pages
    // stay valid.
    m_settings = LoadArchiveSettings(m_profile, ServerRunsOn(m_login.server, base::computerName()));
    CFlgDialog::onInitDialog();
    if (auto* tabs = qobject_cast<QTabBar*>(item(IDC_TABS))) {
        // Adding the first tab makes it current and would emit a signal; blocked, the first page
        // is opened once, by SelectPage(0) below.
        const QSignalBlocker quiet(tabs);
        for (const char* text : kTabs)
            tabs->addTab(QString::fromUtf8(text));
    }
    m_current = -1;
    SelectPage(0);
    return false;
}

void CArchiwExecDlg::SelectPage(int index)
{
    CFlgPropertyPage* next = Page(index);
    if (!next || index == m_current)
        return;
    CFlgPropertyPage* leaving = Page(m_current);
    auto* tabs = qobject_cast<QTabBar*>(item(IDC_TABS));
    // Either page can refuse with -1, the one being left first. The current page then stays, and
    // the strip is set back because a click has already moved it.
    if ((leaving && flg::SendPageNotification(leaving, flg::PSN_KILLACTIVE) == -1) ||
        flg::SendPageNotification(next, flg::PSN_SETACTIVE) == -1) {
        if (tabs) {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(m_current);
        }
        return;
    }
    if (leaving)
        leaving->hide();
    // Pages are created on their first visit only, which is why TakeValues() and the sheet's
    // OnSaveData() ask isCreated(). The new page has just been sent PSN_SETACTIVE, before its
    // controls exist.
    if (!next->isCreated()) {
        next->Create(this);
        if (QWidget* area = item(IDC_PAGE_AREA))
            next->setGeometry(area->geometry());
        // The keyboard goes from the tabs through the page's controls, not past them to the buttons.
        next->followInTabOrder(tabs);
    }
    next->show();
    // The sheet opens with its first value to type or choose at hand, not on the tabs, where a
    // typed space would press nothing and the next Tab would reach OK.
    if (m_current == -1)
        for (QWidget* control : ui::childWindows(next))
            if (!control->isHidden() && control->isEnabled() && control->focusPolicy() & Qt::TabFocus) {
                // isHidden() in the test asks about the control's own state; isVisible() would
                // also be false for a usable control as long as the dialog is not yet on the
                // screen.
                control->setFocus();
                break;
            }
    // Set only here, because the test above recognises the first opening by -1.
    m_current = index;
    // After a click the strip already agrees; after a key or a direct call it still shows the old
    // tab.
    if (tabs && tabs->currentIndex() != index) {
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
}

bool CArchiwExecDlg::preTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_current >= 0) {
        const ui::PageKey key = ui::ReadPageKey(*static_cast<QKeyEvent*>(event));
        if (key.step != 0) {
            const int before = m_current;
            // Adding kPageCount keeps the sum from going negative: back from page 0 gives (0 - 1 +
            // 3) % 3 = 2, forward from page 2 gives (2 + 1 + 3) % 3 = 0.
            SelectPage((m_current + key.step + kPageCount) % kPageCount);
            // If a page refused the change, m_current is as before and the key goes on to the base
            // class, unless it is marked as consumed anyway.
            if (m_current != before || key.consumedAnyway)
                return true;
        }
        // A digit that names a page is swallowed even when that page is already open or the change
        // is refused.
        if (const int index = ui::ReadPageDigit(*static_cast<QKeyEvent*>(event)); index >= 0 && index < kPageCount) {
            SelectPage(index);
            return true;
        }
    }
    return CFlgDialog::preTranslateMessage(event);
}

void CArchiwExecDlg::OnSaveData(controls::CFlgDataExchange&)
{
    // Every opened page takes its values back and stores them; the others keep what was loaded.
    for (int index = 0; index < 3; ++index)
        if (CFlgPropertyPage* page = Page(index); page->isCreated())
            flg::SendPageNotification(page, flg::PSN_APPLY);
    // The "Kompresja" page's save runs whether or not the page was shown.
    if (!m_compression.isCreated())
        m_compression.Save();
}

HRESULT CArchiwExecDlg::OnUpdate()
{
    // Nothing is run in this mode; the caller reads the result through Settings().
    if (m_mode == Mode::Parameters)
        return S_OK;
    // Execute() can return before the progress dialog exists, when the user answers No to the
    // password question. Without this the cause of an earlier failure would be shown again.
    m_strFailure.clear();
    const int result = Execute();
    if (result == IDOK)
        return S_OK;
    ShowJobFailure(this, m_pInstance.get(), "Podmiot nie został zarchiwizowany", m_strFailure, result);
    return E_FAIL;
}

bool CArchiwExecDlg::ResolvePassword(std::string& password)
{
    password.clear();
    if (!m_settings.protect)
        return true;
    if (m_settings.passwordType == 2) {
        password = m_settings.password;
    } else if (m_settings.passwordType == 0) {
        // The password of the user who archives.
        com::Bstr text;
        if (const auto info = m_pInstance.tryAs<IFlgLoginInfo>(); info && SUCCEEDED(info->get_UserPassword(&text)))
            password = text.str();
    } else if (const auto params = m_pInstance.tryAs<ILoginParams2>()) {
        // The company head's, from the office database the host works in.
        com::ComPtr<IUsersManager2> users;
        const auto connection = interfaces::OfficeConnectionObjectIfAny(m_pInstance.get());
        com::Bstr text;
        // The order matters: each test allows the next call. A failure at any point leaves the
        // password empty and leads to the question below. The last call must return exactly S_OK,
        // so another success code such as S_FALSE counts as no password.
        if (SUCCEEDED(params->GetUsersManager(users.put())) && users && connection &&
            SUCCEEDED(users->Init(connection.get())) && users->GetMainUserPassword(&text) == S_OK)
            password = text.str();
    }
    // An empty password here means an empty field or a lookup that failed; both lead to the same
    // question, with No as the default button. Yes returns true with the password still empty.
    if (!password.empty())
        return true;
    // The user chose protection: he hears that the archive gets none rather than believe it does.
    return ui::messageBox(this,
                          "Wybrane hasło jest puste, więc archiwum nie zostanie zabezpieczone hasłem.\n"
                          "Czy kontynuować archiwizację?",
                          "Archiwizacja", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

int CArchiwExecDlg::Execute()
{
    std::string password;
    if (!ResolvePassword(password))
        return IDCANCEL;
    CBackupDlg progress(this);
    progress.m_pInstance = m_pInstance.tryAs<IFlgInstance>();
    progress.m_pManager = m_pManager;
    progress.m_strArchiveFolder = m_settings.archiveFolder;
    progress.m_strWorkingFolder = m_settings.workingFolder;
    // The name is made from the time of this call, so a dated name can differ from the sample seen
    // on the page.
    progress.m_strArchiveName = ArchiveName(m_settings, m_strDatabase, std::time(nullptr));
    progress.m_bOverwrite = m_settings.overwrite;
    progress.m_bCompress = m_settings.compress;
    // Without compression 0 is passed, whatever size the settings still remember.
    progress.m_nMaxSectors = m_settings.compress ? m_settings.sectors : 0;
    progress.m_strPassword = password;
    // This also marks the connection as given, so the progress dialog does not ask the host for
    // one.
    progress.SetConnection(m_login, m_strDatabase, m_strCompany);
    const int result = progress.DoModal();
    // Copied now because the progress dialog, and its text with it, is gone when this function
    // returns.
    m_strFailure = progress.Failure();
    return result;
}

} // namespace qx::login
