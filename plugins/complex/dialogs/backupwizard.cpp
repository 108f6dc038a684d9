/*
 * Leads the user through the choice of databases, the location, compression and protection of the
 * archive, and then runs the backup. The three settings pages work on one ArchiveSettings owned by
 * the dialog: each reloads its own entries from the profile on Enter and saves them when its data
 * is taken, so the profile carries them between visits and between runs. RunTask puts together the
 * password, the archive name and the chosen databases and calls the backup object with the event
 * sink attached for that call. The page order matters, because the security page checks the
 * compression chosen before it.
 */
#include "plugins/complex/dialogs/backupwizard.h"

#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/dialogs/complexdialogs.h"

#include "controls/dialogs/dialogtemplates.h"
#include "framework/app/errorlog.h"
#include "interfaces/login.h"
#include "login/backup/archivecontrols.h"
#include "login/wizard/controlstate.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace qx::complex {

using login::checked;
using login::enable;
using login::setChecked;

namespace {

constexpr const char* kDatabasesTemplate = "IDD_COMPLEX_DATABASES";
constexpr const char* kLocationTemplate = "IDD_COMPLEX_LOCATION";
constexpr const char* kCompressionTemplate = "IDD_COMPLEX_COMPRESSION";
constexpr const char* kSecurityTemplate = "IDD_COMPLEX_SECURITY";
// The skin's picture in the band of every page.
constexpr UINT kBackupPicture = 10010;

// Only the databases page has its ids here; the controls of the settings pages take theirs from
// login::archivecontrols.
constexpr int IDC_DATABASES_ALL = 1234;
constexpr int IDC_DATABASES_CHOSEN = 1235;
constexpr int IDC_DATABASES_LIST = 1238;
using namespace login::archivecontrols;

void registerBackupTemplates()
{
    // Each of the four page constructors calls this, and the first call registers all four
    // templates together.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        constexpr int none = 0xFFFF;
        const QSize page{316, 164};
        // WS_GROUP on the first radio button opens a group that the second belongs to, so checking
        // one clears the other.
        controls::RegisterDialogTemplate(
            kDatabasesTemplate,
            {"", page, WS_CHILD, 8,
             {
                 {"Button", "Wszystkie podmioty", IDC_DATABASES_ALL, {0, 2, 150, 10},
                  tab | WS_GROUP | BS_AUTORADIOBUTTON},
                 {"Button", "Wybrane podmioty", IDC_DATABASES_CHOSEN, {0, 16, 150, 10}, tab | BS_AUTORADIOBUTTON},
                 {"ListBox", "", IDC_DATABASES_LIST, {0, 30, 316, 134}, tab | WS_BORDER},
             }});
        // The three name buttons form one group, opened by WS_GROUP on the first and closed by
        // WS_GROUP on the edit after them. A control put in between would join the group.
        controls::RegisterDialogTemplate(
            kLocationTemplate,
            {"", page, WS_CHILD, 8,
             {
                 {"Static", "Folder archiwum:", none, {0, 4, 70, 8}, child},
                 {"vel_folderedit", "", IDC_ARCHIVE_FOLDER, {74, 2, 242, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Static", "Folder roboczy:", none, {0, 22, 70, 8}, child},
                 {"vel_folderedit", "", IDC_WORK_FOLDER, {74, 20, 242, 12}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Button", "Nazwa archiwum:", none, {0, 40, 316, 60}, child | BS_GROUPBOX},
                 {"Button", "tworzona na podstawie nazwy podmiotu", IDC_NAME_DATABASE, {8, 52, 290, 10},
                  tab | WS_GROUP | BS_AUTORADIOBUTTON},
                 {"Button", "tworzona na podstawie nazwy podmiotu i daty", IDC_NAME_DATED, {8, 66, 290, 10},
                  tab | BS_AUTORADIOBUTTON},
                 {"Button", "podana przez użytkownika:", IDC_NAME_TYPED, {8, 82, 110, 10}, tab | BS_AUTORADIOBUTTON},
                 {"Edit", "", IDC_NAME, {122, 80, 186, 12}, tab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP},
                 {"Button", "Nadpisuj archiwa o tej samej nazwie bez pytania", IDC_OVERWRITE, {0, 108, 316, 10},
                  tab | BS_AUTOCHECKBOX},
             }});
        // UDS_AUTOBUDDY ties the spin control to the control before it, so it has to stay directly
        // after the megabytes edit. UDS_NOTHOUSANDS keeps separators out of the number, which is
        // later parsed from the edit's text.
        controls::RegisterDialogTemplate(
            kCompressionTemplate,
            {"", page, WS_CHILD, 8,
             {
                 {"Button", "Kompresuj archiwum", IDC_COMPRESS, {0, 2, 200, 10}, tab | BS_AUTOCHECKBOX},
                 {"Static", "Dziel archiwum na pliki o rozmiarze", IDC_SPLIT_LABEL, {0, 22, 200, 8}, child},
                 {"Button", "wybranym:", IDC_SIZE_LISTED, {8, 36, 80, 10}, tab | WS_GROUP | BS_AUTORADIOBUTTON},
                 {"ComboBox", "", IDC_SIZE_LIST, {92, 34, 150, 80}, tab | CBS_DROPDOWNLIST | WS_VSCROLL},
                 {"Button", "zdefiniowanym (MB):", IDC_SIZE_TYPED, {8, 54, 80, 10}, tab | BS_AUTORADIOBUTTON},
                 {"Edit", "", IDC_SIZE_MB, {92, 52, 60, 12}, tab | WS_BORDER | WS_GROUP | ES_NUMBER},
                 {"msctls_updown32", "", IDC_SIZE_SPIN, {152, 52, 10, 12},
                  child | ui::UDS_SETBUDDYINT | ui::UDS_AUTOBUDDY | ui::UDS_ARROWKEYS | ui::UDS_NOTHOUSANDS},
             }});
        // As on the location page, the password edit's WS_GROUP closes the group of three radio
        // buttons before it.
        controls::RegisterDialogTemplate(
            kSecurityTemplate,
            {"", page, WS_CHILD, 8,
             {
                 {"Button", "Zabezpiecz archiwum hasłem:", IDC_PROTECT, {0, 2, 200, 10}, tab | BS_AUTOCHECKBOX},
                 {"Button", "użytkownika", IDC_PWD_USER, {8, 18, 150, 10}, tab | WS_GROUP | BS_AUTORADIOBUTTON},
                 {"Button", "szefa firmy", IDC_PWD_HEAD, {8, 32, 150, 10}, tab | BS_AUTORADIOBUTTON},
                 {"Button", "podanym:", IDC_PWD_TYPED, {8, 46, 60, 10}, tab | BS_AUTORADIOBUTTON},
                 {"Edit", "", IDC_PASSWORD, {72, 44, 160, 12},
                  tab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD | WS_GROUP},
             }});
    });
}

} // namespace

std::filesystem::path complexProfile()
{
    // This name decides where the settings are kept; with another one the stored choices would no
    // longer be found and the defaults would come back.
    return base::Profile::fileFor("Entara\\1.0");
}

login::ArchiveSettings loadComplexSettings(const std::filesystem::path& profile, bool serverIsLocal)
{
    // A first run asks for the archive folder and does not compress, unlike the single backup.
    login::ArchiveSettings settings = login::LoadArchiveSettings(profile, serverIsLocal);
    // The common loader has already put its own values into these two. They are reset before the
    // profile is opened, so that an exception below still leaves an empty folder and no
    // compression.
    settings.archiveFolder.clear();
    settings.compress = false;
    try {
        const base::Profile stored(profile);
        settings.archiveFolder = stored.readString("Parametry", "Folder archiwum", "");
        // Any stored number other than zero switches compression on.
        settings.compress = stored.readInt("Parametry", "Kompresja", 0) != 0;
    } catch (const std::exception&) {
        // a damaged profile offers the defaults
    }
    return settings;
}

enum class SettingsPage { location, compression, security };

// A page shows its own entries of the profile as they stand when it is entered; what the other
// pages hold stays (the location page's name is the one it last accepted), and the typed password,
// never stored, stays as typed.
void reloadComplexSettings(login::ArchiveSettings& settings, const std::filesystem::path& profile, SettingsPage page)
{
    // The whole profile is loaded into a temporary and only the fields of one page are copied, so
    // entering the compression page does not undo a folder held for the location page. The flag
    // that allows a default working folder is passed on as the local-server argument.
    const login::ArchiveSettings stored = loadComplexSettings(profile, settings.workingFolderMayDefault);
    switch (page) {
    case SettingsPage::location:
        settings.archiveFolder = stored.archiveFolder;
        settings.workingFolder = stored.workingFolder;
        settings.nameType = stored.nameType;
        settings.userName = stored.userName;
        settings.overwrite = stored.overwrite;
        break;
    case SettingsPage::compression:
        settings.compress = stored.compress;
        settings.sizeChoice = stored.sizeChoice;
        settings.sectors = stored.sectors;
        break;
    case SettingsPage::security:
        settings.protect = stored.protect;
        settings.passwordType = stored.passwordType;
        break;
    }
}

// ---- databases

CComplexDatabasesPage::CComplexDatabasesPage(const WizardSession& session, std::string title, std::string info,
                                             bool withOfficeRow, std::span<const controls::CVelColInfo> columns)
    : CComplexTaskPage(kDatabasesTemplate, std::move(title), std::move(info)), m_session(session),
      m_bWithOffice(withOfficeRow), m_columns(columns)
{
    registerBackupTemplates();
    // The selection is created only in onInitDialog, so both handlers check for it first.
    onCommand(IDC_DATABASES_ALL, [this] {
        if (m_selection)
            m_selection->ChooseAll();
    });
    onCommand(IDC_DATABASES_CHOSEN, [this] {
        if (m_selection)
            m_selection->ChooseSome();
    });
}

bool CComplexDatabasesPage::onInitDialog()
{
    CComplexTaskPage::onInitDialog();
    // Built after the base has initialised the dialog, because the selection works on the list
    // control, which does not exist yet in the constructor.
    m_selection = std::make_unique<DatabaseSelection>(this, IDC_DATABASES_LIST, m_bWithOffice,
                                                      m_session.instance.get(), m_columns);
    // Turns false when loading throws a base::Error and is then the return value, the only sign of
    // the failure.
    bool loaded = true;
    try {
        m_selection->Show(LoadList());
    } catch (const base::Error&) {
        // The list stays as it was, and nothing is said of it.
        loaded = false;
    }
    setChecked(item(IDC_DATABASES_ALL), true);
    return loaded;
}

std::vector<ListedDatabase> CComplexDatabasesPage::LoadList()
{
    // A session without a connection gives an empty list, not an error.
    if (!m_session.connection)
        return {};
    // The null pointer leaves the office's own row out of the list.
    return listDatabases(*m_session.connection, m_bWithOffice ? &m_session.office : nullptr, m_session.onlyUser);
}

void CComplexDatabasesPage::AddFlexConstraints()
{
    // The page may have no layout plugin; the list then keeps the size from its template.
    if (m_FlexPlugin)
        m_FlexPlugin->AddFlexConstraint(IDC_DATABASES_LIST, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
}

void CComplexDatabasesPage::OnSaveData(controls::CFlgDataExchange& dx)
{
    std::string error;
    // The chosen rows are replaced each time the page is saved, and RunTask later reads them from
    // here. A page without a selection yields none; an error text from Collect is attached to the
    // list control.
    m_chosen = m_selection ? m_selection->Collect(error) : std::vector<DatabaseRow>{};
    if (!error.empty())
        dx.AddError(IDC_DATABASES_LIST, error.c_str());
}

bool CComplexDatabasesPage::Leave()
{
    // The page's conditions belong in OnSaveData, which reports them through the exchange; leaving
    // adds none of its own.
    return SaveAndCheck();
}

// ---- location

CComplexLocationPage::CComplexLocationPage(login::ArchiveSettings& settings, const std::filesystem::path& profile)
    : CComplexTaskPage(kLocationTemplate, "Archiwizacja zbiorcza - lokalizacja",
                       "W tym oknie kreatora należy wybrać folder, do którego trafi archiwum zbiorcze, a także folder "
                       "roboczy i nazwę archiwum."),
      m_settings(settings), m_profile(profile)
{
    registerBackupTemplates();
    // All three buttons share one handler that looks at which of them is checked, so it does not
    // matter which one was pressed.
    for (const int id : {IDC_NAME_DATABASE, IDC_NAME_DATED, IDC_NAME_TYPED})
        onCommand(id, [this] { ApplyNameRule(); });
}

void CComplexLocationPage::Enter()
{
    // Has to come first: it overwrites the location fields with the stored ones, and everything
    // below shows those.
    reloadComplexSettings(m_settings, m_profile, SettingsPage::location);
    if (m_settings.workingFolder.empty() && m_settings.workingFolderMayDefault)
        m_settings.workingFolder = base::temporaryFolder().string();
    ui::setWindowText(item(IDC_ARCHIVE_FOLDER), m_settings.archiveFolder);
    ui::setWindowText(item(IDC_WORK_FOLDER), m_settings.workingFolder);
    ui::setWindowText(item(IDC_NAME), m_settings.userName);
    const int radios[] = {IDC_NAME_DATABASE, IDC_NAME_DATED, IDC_NAME_TYPED};
    // The clamp keeps the index inside the array when the profile holds an unknown kind: -1
    // selects the first button and 7 the third.
    setChecked(item(radios[std::clamp(m_settings.nameType, 0, 2)]), true);
    setChecked(item(IDC_OVERWRITE), m_settings.overwrite);
    // Must follow the radio buttons, whose state it reads. For the two derived kinds it replaces
    // the name put in the edit above with a sample.
    ApplyNameRule();
}

void CComplexLocationPage::ApplyNameRule()
{
    QWidget* name = item(IDC_NAME);
    if (checked(item(IDC_NAME_TYPED))) {
        enable(name, true);
        // Coming back to a typed name restores the one held in the settings, in place of the
        // sample that another button had put there.
        ui::setWindowText(name, m_settings.userName);
        if (name)
            name->setFocus();
        return;
    }
    // The name is derived for these two kinds, so the edit only shows it. A dated sample is
    // podmiot_ followed by fourteen digits, from the year down to the second.
    enable(name, false);
    // A sample of the name the archive gets.
    ui::setWindowText(name, checked(item(IDC_NAME_DATED))
                                ? "podmiot_" + QDateTime::currentDateTime().toString("yyyyMMddHHmmss").toStdString()
                                : std::string("podmiot"));
}

void CComplexLocationPage::AddFlexConstraints()
{
    if (!m_FlexPlugin)
        return;
    // The edits widen with the page but keep their height, as each holds a single line.
    for (const int id : {IDC_ARCHIVE_FOLDER, IDC_WORK_FOLDER, IDC_NAME})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
}

void CComplexLocationPage::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_settings.archiveFolder = ui::windowText(item(IDC_ARCHIVE_FOLDER));
    m_settings.workingFolder = ui::windowText(item(IDC_WORK_FOLDER));
    // The numbers 0, 1 and 2 are the positions in the radio array of Enter, so the two places have
    // to change together.
    m_settings.nameType = checked(item(IDC_NAME_TYPED)) ? 2 : checked(item(IDC_NAME_DATED)) ? 1 : 0;
    // What the edit shows, an example of the other kinds too.
    m_settings.userName = ui::windowText(item(IDC_NAME));
    m_settings.overwrite = checked(item(IDC_OVERWRITE));
    // Saved before the checks below, so entries that are then refused are in the profile as well
    // and show again on the next Enter. A temporary folder filled in afterwards is not part of
    // this save.
    login::SaveLocationSettings(m_profile, m_settings);
    // The checks do not exclude one another; one pass can report the archive folder, the working
    // folder and the name together.
    if (m_settings.archiveFolder.empty())
        dx.AddError(IDC_ARCHIVE_FOLDER, "Należy podać folder archiwum!");
    if (m_settings.workingFolder.empty()) {
        // Only a server on this computer gets the temporary folder unasked.
        if (m_settings.workingFolderMayDefault) {
            m_settings.workingFolder = base::temporaryFolder().string();
            ui::setWindowText(item(IDC_WORK_FOLDER), m_settings.workingFolder);
        } else {
            dx.AddError(IDC_WORK_FOLDER, "Należy podać folder roboczy!");
        }
    }
    // Only a typed name is checked, since the other kinds are built from the company's name, in
    // which ArchiveName replaces the separators. An empty text from the check means that the name
    // is accepted.
    if (m_settings.nameType == 2)
        if (const std::string problem = login::ArchiveNameLeavingFolder(m_settings.userName); !problem.empty())
            dx.AddError(IDC_NAME, problem.c_str());
}

bool CComplexLocationPage::Leave()
{
    return SaveAndCheck();
}

// ---- compression

CComplexCompressionPage::CComplexCompressionPage(login::ArchiveSettings& settings, const std::filesystem::path& profile)
    : CComplexTaskPage(kCompressionTemplate, "Archiwizacja zbiorcza - kompresja",
                       "W tym oknie kreatora należy wybrać parametry dotyczące kompresji archiwum i maksymalnej "
                       "wielkości plików, które zostaną utworzone w wyniku archiwizacji zbiorczej."),
      m_settings(settings), m_profile(profile)
{
    registerBackupTemplates();
    for (const int id : {IDC_COMPRESS, IDC_SIZE_LISTED, IDC_SIZE_TYPED})
        onCommand(id, [this] { UpdateControls(); });
}

bool CComplexCompressionPage::onInitDialog()
{
    CComplexTaskPage::onInitDialog();
    // The range limits only the arrows; text typed into the edit gets the same upper limit from
    // the handler below.
    ui::sendMessage(item(IDC_SIZE_SPIN), ui::UDM_SETRANGE32, 1, kMaxMegabytes);
    if (auto* megabytes = qobject_cast<QLineEdit*>(item(IDC_SIZE_MB)))
        connect(megabytes, &QLineEdit::textChanged, this, [megabytes](const QString& text) {
            // A decimal comma is read as a point, just as in Leave. Setting the text raises the
            // same signal again, but the value is then no longer above the limit, so the second
            // call does nothing.
            if (QString(text).replace(',', '.').toDouble() > kMaxMegabytes)
                megabytes->setText(QString::number(kMaxMegabytes));
        });
    // Each entry carries its sector count as item data, so Enter can find a stored size and Leave
    // can read the chosen one without parsing the label.
    if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_SIZE_LIST)))
        for (const auto& size : login::ArchiveSizes())
            sizes->addItem(QString::fromUtf8(size.text), QVariant::fromValue(size.sectors));
    return false;
}

void CComplexCompressionPage::Enter()
{
    reloadComplexSettings(m_settings, m_profile, SettingsPage::compression);
    if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_SIZE_LIST))) {
        // The first size is the fallback; it stays when the stored sector count matches no entry,
        // or when the size was typed.
        sizes->setCurrentIndex(0);
        if (m_settings.sizeChoice <= 0)
            for (int row = 0; row < sizes->count(); ++row)
                if (sizes->itemData(row).toUInt() == m_settings.sectors)
                    sizes->setCurrentIndex(row);
    }
    // The exact size of the stored sectors, so that leaving the page unchanged keeps them.
    if (m_settings.sizeChoice > 0)
        m_dMegabytes = m_settings.sectors * 512.0 / 1048576;
    // Fifteen digits keep the value exact enough to convert back. 3000 sectors are 1.46484375 MB;
    // the usual six digits would show 1.46484, which comes to less than 3000 sectors. With a
    // listed size stored, the edit shows the number the page already held.
    ui::setWindowText(item(IDC_SIZE_MB), QString::number(m_dMegabytes, 'g', 15).toStdString());
    setChecked(item(IDC_COMPRESS), m_settings.compress);
    setChecked(item(m_settings.sizeChoice > 0 ? IDC_SIZE_TYPED : IDC_SIZE_LISTED), true);
    // Comes after the radio buttons are set, as it enables the size controls by their state.
    UpdateControls();
}

void CComplexCompressionPage::UpdateControls()
{
    // Either the list or the edit with its arrows is usable, not both. The compression box plays
    // no part, so a size can be chosen for an uncompressed archive too.
    const bool listed = checked(item(IDC_SIZE_LISTED));
    enable(item(IDC_SIZE_LIST), listed);
    enable(item(IDC_SIZE_MB), !listed);
    enable(item(IDC_SIZE_SPIN), !listed);
}

bool CComplexCompressionPage::Leave()
{
    m_settings.compress = checked(item(IDC_COMPRESS));
    m_settings.sizeChoice = checked(item(IDC_SIZE_TYPED)) ? 1 : 0;
    // The comma is accepted here as well; text that is not a number reads as 0.
    m_dMegabytes = QString::fromStdString(ui::windowText(item(IDC_SIZE_MB))).replace(',', '.').toDouble();
    if (m_settings.sizeChoice > 0) {
        // The limit is applied once more to the value actually read. A megabyte is 2048 sectors of
        // 512 bytes, the reverse of the calculation in Enter.
        m_settings.sectors = login::ArchiveSettings::SectorsOf(std::min<double>(m_dMegabytes, kMaxMegabytes));
    } else if (auto* sizes = qobject_cast<QComboBox*>(item(IDC_SIZE_LIST))) {
        // A list without a selected entry gives 0 sectors.
        m_settings.sectors = sizes->currentData().toUInt();
    }
    login::SaveCompressionSettings(m_profile, m_settings);
    // This page refuses nothing, so it can be left with whatever it shows.
    return true;
}

// ---- security

CComplexSecurityPage::CComplexSecurityPage(login::ArchiveSettings& settings, const std::filesystem::path& profile)
    : CComplexTaskPage(kSecurityTemplate, "Archiwizacja zbiorcza - zabezpieczenia",
                       "W tym oknie kreatora należy wybrać sposób zabezpieczenia archiwum zbiorczego."),
      m_settings(settings), m_profile(profile)
{
    registerBackupTemplates();
    // The checkbox and the three buttons share one handler, because the state of the password edit
    // depends on both.
    for (const int id : {IDC_PROTECT, IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED})
        onCommand(id, [this] { UpdateControls(); });
}

void CComplexSecurityPage::Enter()
{
    reloadComplexSettings(m_settings, m_profile, SettingsPage::security);
    // The limit is set on each entry; the text already in the edit is not reloaded from the
    // settings.
    if (auto* password = qobject_cast<QLineEdit*>(item(IDC_PASSWORD)))
        password->setMaxLength(kMaxPassword);
    setChecked(item(IDC_PROTECT), m_settings.protect);
    const int radios[] = {IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED};
    // A stored type outside 0 to 2 is brought to the nearest button, as on the location page.
    setChecked(item(radios[std::clamp(m_settings.passwordType, 0, 2)]), true);
    UpdateControls();
}

void CComplexSecurityPage::UpdateControls()
{
    const bool protect = checked(item(IDC_PROTECT));
    // The buttons are only disabled and keep their check, so switching protection off and on again
    // brings back the earlier choice.
    for (const int id : {IDC_PWD_USER, IDC_PWD_HEAD, IDC_PWD_TYPED})
        enable(item(id), protect);
    // The edit needs both conditions: a typed password chosen and protection switched on.
    const bool typed = protect && checked(item(IDC_PWD_TYPED));
    enable(item(IDC_PASSWORD), typed);
}

void CComplexSecurityPage::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_settings.protect = checked(item(IDC_PROTECT));
    // The same numbers select the password in ArchivePassword: 0 the user's, 1 the head's, 2 the
    // typed one.
    m_settings.passwordType = checked(item(IDC_PWD_TYPED)) ? 2 : checked(item(IDC_PWD_HEAD)) ? 1 : 0;
    m_settings.password = ui::windowText(item(IDC_PASSWORD));
    login::SaveProtectionSettings(m_profile, m_settings);
    // The compress flag was set when the compression page was left, which is why that page has to
    // come before this one. At most one of the two errors is reported. An empty password of the
    // user or the head is not noticed here but in ArchivePassword, when the run starts.
    if (m_settings.protect && !m_settings.compress)
        dx.AddError(IDC_PROTECT, "Hasło chroni tylko archiwum skompresowane; należy włączyć kompresję "
                                 "albo zrezygnować z hasła.");
    else if (m_settings.protect && m_settings.passwordType == 2 && m_settings.password.empty())
        dx.AddError(IDC_PASSWORD, "Należy podać hasło archiwum.");
}

bool CComplexSecurityPage::Leave()
{
    return SaveAndCheck();
}

// ---- the wizard

CComplexBackupDlg::CComplexBackupDlg(IComplexBackup* backup, WizardSession session, QWidget* parent)
    : CComplexTaskDlg("Archiwizacja zbiorcza", parent), m_pBackup(backup), m_session(std::move(session)),
      m_bServerIsLocal(login::ServerRunsOn(m_session.office.server, base::computerName())),
      m_profile(complexProfile()), m_settings(loadComplexSettings(m_profile, m_bServerIsLocal)),
      m_databases(m_session, "Archiwizacja zbiorcza - wybór podmiotów",
                  "Ten kreator umożliwia wykonianie zbiorczej archiwizacji. Proszę wybrać podmioty, które trafią do "
                  "zbiorczego archiwum.",
                  true),
      m_location(m_settings, m_profile), m_compression(m_settings, m_profile), m_security(m_settings, m_profile),
      m_run("Archiwizacja zbiorcza - wykonywanie",
            "W tym oknie kreatora pokazano postęp prac związanych z archiwizacją zbiorczą.", "Archiwizacja zbiorcza")
{
    m_strHelpTopic = "Archiwizacja_zbiorcza";
    SetSkin(m_session.instance.tryAs<IFlgSkin>());
    for (CComplexTaskPage* page : std::initializer_list<CComplexTaskPage*>{&m_databases, &m_location, &m_compression,
                                                                          &m_security, &m_run})
        page->SetHeaderBitmap(kBackupPicture);
    // The order of these calls is the order of the pages, with the run page set apart because it
    // carries out the task instead of collecting settings.
    AddPage(m_databases);
    AddPage(m_location);
    AddPage(m_compression);
    AddPage(m_security);
    SetRunPage(m_run);
}

void CComplexBackupDlg::SetProfile(std::filesystem::path profile)
{
    m_profile = std::move(profile);
    // The settings read in the constructor came from the former profile, so they are loaded again
    // together with the new path. The settings pages refer to this same object and see the new
    // values.
    m_settings = loadComplexSettings(m_profile, m_bServerIsLocal);
}

std::string CComplexBackupDlg::ArchiveName() const
{
    // Works on a copy, so the session keeps the real name: A/B becomes A_B in the file name only.
    std::string company = m_session.office.fullName;
    // The company's name must name a file of the archive folder, not a path out of it.
    std::replace_if(company.begin(), company.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
    // The time is taken when the name is asked for, so a dated archive carries the start of the
    // run and not the moment the location page was filled in.
    return login::ArchiveName(m_settings, company, std::time(nullptr));
}

std::string CComplexBackupDlg::ArchivePassword() const
{
    // An empty result from here means an archive without protection; with protection on, the
    // branches for the user's and the head's password throw instead of returning an empty one.
    if (!m_settings.protect)
        return {};
    // A protected archive never falls back to no password: the run stops with the cause instead.
    const auto refused = [](const char* whose) {
        // Only builds the error; the throw stays with the caller, where the cases end visibly.
        return base::Error(E_FAIL, std::string("Nie można zabezpieczyć archiwum hasłem ") + whose +
                                       ", ponieważ to hasło jest puste. Archiwum nie zostało zapisane.");
    };
    switch (m_settings.passwordType) {
    case 0:
        if (m_session.userPassword.empty())
            throw refused("użytkownika");
        return m_session.userPassword;
    case 1: {
        const auto params = m_session.instance.tryAs<ILoginParams2>();
        com::ComPtr<IUsersManager2> users;
        com::Bstr text;
        // Each step below runs only if the one before it succeeded, so hr ends up with the first
        // failure. A missing interface or connection starts the chain as failed.
        HRESULT hr = params && m_session.connection ? params->GetUsersManager(users.put()) : E_NOINTERFACE;
        // A success that brings no manager is made a failure, so that the next step does not call
        // through a null pointer.
        if (SUCCEEDED(hr) && !users)
            hr = E_POINTER;
        if (SUCCEEDED(hr))
            hr = users->Init(ado::wrapConnection(m_session.connection).get());
        if (SUCCEEDED(hr))
            hr = users->GetMainUserPassword(&text);
        // S_FALSE is no password either. It is turned into E_FAIL because RunTask returns the
        // error's HRESULT, and a success code would make the stopped run look finished.
        if (hr != S_OK)
            throw base::Error(FAILED(hr) ? hr : E_FAIL,
                              "Nie można pobrać hasła szefa firmy: " + failureText(FAILED(hr) ? hr : E_FAIL) +
                                  " Archiwum nie zostało zapisane.");
        if (text.str().empty())
            throw refused("szefa firmy");
        return text.str();
    }
    default:
        // The typed password needs no check here, as the security page does not accept an empty
        // one while protection is on.
        return m_settings.password;
    }
}

std::vector<std::string> CComplexBackupDlg::DatabaseNames()
{
    return fullNames(m_databases.Chosen());
}

HRESULT CComplexBackupDlg::RunTask(IComplexTaskEvents* sink, std::string& message)
{
    if (!m_pBackup)
        return E_POINTER;
    std::string password;
    try {
        // Fetched before anything else is prepared, so a refused password stops the run before the
        // backup object is called. The text of the error becomes the message for the user.
        password = ArchivePassword();
    } catch (const base::Error& e) {
        message = e.what();
        return e.hr();
    }
    const std::string name = ArchiveName();
    // Holds the rows collected when the databases page was last saved, not the present state of
    // its list.
    const auto databases = ado::wrapRecordset(databasesRecordset(m_databases.Chosen()));
    DWORD cookie = 0;
    // The sink is attached for this one call, so the run page gets the events of its own backup
    // only.
    com::advise(m_pBackup.get(), sink, IComplexTaskEvents::iid, &cookie);
    const HRESULT hr = m_pBackup->Backup(databases.get(), m_settings.workingFolder.c_str(),
                                         m_settings.archiveFolder.c_str(), name.c_str(), m_settings.compress,
                                         m_settings.overwrite, m_settings.sectors, password.c_str());
    // Detached as soon as Backup returns, whatever its result, so that the backup object does not
    // keep a sink beyond the run; the result returned is still that of Backup.
    com::unadvise(m_pBackup.get(), IComplexTaskEvents::iid, cookie);
    return hr;
}

void CComplexBackupDlg::OnAbortRequested()
{
    // This only asks for the stop; the run is over when Backup returns in RunTask, with the result
    // it gives there.
    if (m_pBackup)
        m_pBackup->Abort();
}

void CComplexBackupDlg::OnTaskFailed(HRESULT hr, const std::string& cause)
{
    // Logs the HRESULT together with the cause, so a failed run also leaves a trace outside the
    // wizard.
    app::logError(m_session.instance.get(), "Archiwizacja zbiorcza nie powiodła się.", hr, cause);
}

} // namespace qx::complex
