/*
 * Turns the general frame application into the Quillon QX program. The constructor sets the names,
 * today's period and the command handlers, and the overrides supply the main window, session
 * presets, skin and online services address. Login goes on to the base only when the platform is
 * recent enough, and OnConnected then starts an update of client data. The working period in
 * m_nRok and m_nMiesiac is shared: user settings load and store it, XOkres reads it out, and
 * SetRok and SetMiesiac announce changes. Objects for the login are created on demand and kept in
 * m_loginObjects.
 */
#include "frame/app/quillonapp.h"

#include "controls/core/errorinfo.h"
#include "controls/core/versioninfo.h"
#include "frame/app/aboutbox.h"
#include "frame/app/component.h"
#include "frame/app/instancedlg.h"
#include "frame/config/commandids.h"
#include "frame/window/quillonframewnd.h"
#include "frame/window/skin.h"
#include "interfaces/adminqx.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/parametry.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/guid.h"
#include "platform/base/profile.h"
#include "platform/com/error_info.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QDate>

#include <array>

namespace quillon {

using qx::com::ComPtr;
using qx::com::Variant;
using namespace qx::frame;

namespace {

constexpr std::int32_t kProductCode = 128;
constexpr CLSID kCompanyDataClsid = qx::base::guid("{1368BB9C-1DA6-4F0C-91EF-2AF368310AB5}");
constexpr long kOfficeRecord = 1;
// The platform this program works with, at least.
constexpr const char* kLeastPlatformVersion = "1.92.03";
constexpr const char* kPlatformMissing = "Nie można uruchomić programu.\nDo prawidłowej pracy wymagany jest\n"
                                         "system Velmora QX w wersji 1.09 SP3 lub nowszej.\n";

// The product's database objects of ILoginParams2, in the order of their cache slots.
constexpr CLSID kLoginObjectClasses[] = {CLSID_CoQvDbCreator, CLSID_CoQvDbValidator, CLSID_CoQvSrvManager,
                                         CLSID_CoQvProgInfo, CLSID_CoQvUsersManager};

// Reads the lowest byte first, whatever the machine's own order: E8 07 00 00 gives 232 + 7 * 256 =
// 2024. After one failure ok stays false and later calls read nothing, so the caller can test it
// once at the end. The result has no meaning when ok is false.
std::int32_t readInt32(IStream* stream, bool& ok)
{
    std::array<std::uint8_t, 4> bytes{};
    ULONG read = 0;
    ok = ok && SUCCEEDED(stream->Read(bytes.data(), 4, &read)) && read == 4;
    // The top byte is made unsigned first, since shifting 0x80 or more by 24 would reach the sign
    // bit of int.
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The byte order must stay that of readInt32, or stored settings would be misread.
bool writeInt32(IStream* stream, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                              static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    return SUCCEEDED(stream->Write(bytes.data(), 4, nullptr));
}

} // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : CRtFrameApp(argc, argv)
{
    m_strProgramName = "Quillon QX";
    m_strFamilyName = "Velmora QX";
    m_strProfileName = "QuillonQX\\1.0";
    m_strGeneralSection = "Informacje_ogolne";
    m_nApplicationId = kProductCode;
    const QDate today = QDate::currentDate();
    m_nRok = today.isValid() ? today.year() : -1;
    m_nMiesiac = today.isValid() ? today.month() : -1;
    RegisterProductCommands();
}

CQuillonApp::~CQuillonApp() = default;

CQuillonApp* CQuillonApp::GetQuillonApp()
{
    return dynamic_cast<CQuillonApp*>(qx::ui::Application::instance());
}

IUnknown* CQuillonApp::findInterface(REFIID iid)
{
    // COM requires an object to answer IUnknown with the same pointer every time, so that request
    // is left to the base. For other ids the product's nested interfaces come before the base's.
    if (iid != IID_IUnknown)
        if (IUnknown* own = qx::com::interfaceFromMembers(iid, m_xLoginParams, m_xOkres)) return own;
    return CRtFrameApp::findInterface(iid);
}

std::unique_ptr<CStkFrameWnd> CQuillonApp::CreateMainFrame()
{
    return std::make_unique<CQuillonFrameWnd>();
}

void CQuillonApp::FillInstanceBar()
{
    auto* frame = dynamic_cast<CRtFrameWnd*>(MainFrame());
    if (!frame) return;
    auto* panel = new CInstanceDlg(*this);
    if (!panel->Create(&frame->ProgramBar())) {
        delete panel;
        return;
    }
    // Stored only once Create has succeeded. The QPointer turns null when the panel is destroyed,
    // which ApplyUserSettings relies on.
    m_pInstanceDlg = panel;
    panel->show();
}

HRESULT CQuillonApp::QueryHostSwitch(VARIANT_BOOL* value)
{
    if (!value) return E_INVALIDARG;
    *value = VARIANT_FALSE;
    return S_OK;
}

bool CQuillonApp::HasOnlineServices()
{
    return !OnlineServicesAddress().empty();
}

// The settings name the services' server, over https unless they allow plain http (any other gives
// none); the path is the services' own, whatever the settings' address holds after the server.
std::string CQuillonApp::OnlineServicesAddress()
{
    const std::string address = Profile().readString(kNetSection, "Adres");
    // serverFrom is the length of the scheme, so the search passes over the scheme's own slashes.
    // With 8 for https and a 12-character server, a following slash is found at 20 and 20
    // characters are kept. With nothing after the server, the whole text is kept.
    const auto endpoint = [&](std::size_t serverFrom) {
        return address.substr(0, address.find_first_of("/?#", serverFrom)) + "/rpcrouter/1.0";
    };
    if (address.starts_with("https://")) return endpoint(8);
    if (address.starts_with("http://") && Profile().readInt(kNetSection, "PozwolHttp") == 1) return endpoint(7);
    if (!address.empty())
        LogError("Adres usług internetowych „" + address + "” nie używa https; usługi internetowe są wyłączone.", E_FAIL,
                 "Usługi internetowe");
    return {};
}

ComPtr<IFlgSkin> CQuillonApp::CreateSkin()
{
    return qx::com::makeObject<CRtSkin>(ProductSkinTable(), ProductSkinSecondTable());
}

std::unique_ptr<qx::app::CRtInfo> CQuillonApp::CreateInfo()
{
    auto session = CRtFrameApp::CreateInfo();
    const auto profile = qx::base::Profile::named(m_strProfileName);
    session->m_strSqlLogin = profile.readString(kLoginSection, kSqlLoginEntry, "sa");
    session->m_strSqlPassword = profile.readString(kLoginSection, kSqlPasswordEntry, "");
    session->m_nProductCode = kProductCode;
    return session;
}

// Expects the order of WriteUserSettings: year, then month. Both must be read before either is
// stored, so a truncated stream keeps the current period instead of mixing a new year with an old
// month. The fields are assigned without BroadcastPeriod. A null stream still brings the panel to
// the current period.
BOOL CQuillonApp::ApplyUserSettings(ComPtr<IStream> stream, std::int32_t)
{
    if (stream) {
        bool ok = true;
        const std::int32_t year = readInt32(stream.get(), ok);
        const std::int32_t month = readInt32(stream.get(), ok);
        if (ok) {
            m_nRok = year;
            m_nMiesiac = month;
        }
    }
    if (m_pInstanceDlg) m_pInstanceDlg->SelectPeriod(m_nRok, m_nMiesiac);
    return TRUE;
}

BOOL CQuillonApp::WriteUserSettings(ComPtr<IStream> stream)
{
    if (!stream) return FALSE;
    // The && keeps the year first and skips the month if the year fails. The casts fix the stored
    // width at four bytes even where long has eight.
    return writeInt32(stream.get(), static_cast<std::int32_t>(m_nRok)) &&
           writeInt32(stream.get(), static_cast<std::int32_t>(m_nMiesiac));
}

BOOL CQuillonApp::OnConnected()
{
    if (!CRtFrameApp::OnConnected()) return FALSE;
    // The statuses of the active clients' databases; nothing here may fail the connection, and its
    // errors are passed over.
    try {
        // A failed creation arrives as ComError and is caught below, while the HRESULT of the
        // update is dropped, so neither changes the TRUE returned.
        const auto operations = CreateComponent<IOperacjeQv>(CLSID_CoOperacjeQv);
        operations->ZbiorczaAktualizacjaDanych(Instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE);
    } catch (const qx::com::ComError&) {
    }
    return TRUE;
}

// Setting the same year again causes no refresh. Going from December 2023 to January 2024 with
// SetRok and then SetMiesiac broadcasts twice, the first time with December 2024.
void CQuillonApp::SetRok(long year)
{
    if (year == m_nRok) return;
    m_nRok = year;
    BroadcastPeriod();
}

void CQuillonApp::SetMiesiac(long month)
{
    if (month == m_nMiesiac) return;
    m_nMiesiac = month;
    BroadcastPeriod();
}

// Both fields must already hold their new values: 2024 and 3 go out as 1 March 2024.
void CQuillonApp::BroadcastPeriod()
{
    const qx::com::OleDateTime first(static_cast<int>(m_nRok), static_cast<int>(m_nMiesiac), 1);
    RefreshAllServices(IQvOkres::iid, 0, Variant(first));
}

BOOL CQuillonApp::Login()
{
    if (!PlatformIsCurrent()) {
        qx::ui::messageBox(MainFrame(), kPlatformMissing, m_strProgramName, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return CRtFrameApp::Login();
}

// A platform whose version cannot be read counts as too old: the error is logged, and Login shows
// the same message as for an old version.
bool CQuillonApp::PlatformIsCurrent()
{
    try {
        const auto admin = CreateComponent<qx::entara::IAdminQX>(qx::entara::CLSID_AdminQX);
        qx::com::Bstr version;
        qx::com::check(admin->get_Wersja(&version));
        return qx::controls::VersionStringCompare(version.str(), kLeastPlatformVersion, 3) >= 0;
    } catch (const qx::com::ComError& e) {
        LogError("Nie można odczytać wersji systemu Velmora QX.", e.error(), e.description().c_str());
        return false;
    }
}

// Keeps one object per slot. The slot must be 0 to 4, since the index is not checked, and must go
// with one class: clsid matters only while the slot is empty, so another class asked for later
// would get the first object. QueryInterface gives the caller a reference separate from the cached
// one.
HRESULT CQuillonApp::GetLoginObject(int slot, REFCLSID clsid, REFIID iid, void** object)
{
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    auto& cached = m_loginObjects[static_cast<std::size_t>(slot)];
    if (!cached) {
        // Cached as IUnknown, so later calls can ask for other interfaces. A failed creation
        // leaves the slot empty and the next call tries again.
        if (const HRESULT hr = qx::com::createInstance(clsid, nullptr, IID_IUnknown, cached.putVoid()); FAILED(hr)) {
            cached.reset();
            // The login does not look at the answer: why the object is missing goes to the log.
            const std::string cause = qx::com::ComError(hr, qx::com::takeErrorInfo()).description();
            LogError("Nie można utworzyć obiektu logowania " + qx::base::formatGuid(clsid) + ".", hr, cause.c_str());
            // The login gets this code whatever the cause; the real one is in the log entry.
            return E_POINTER;
        }
    }
    return cached->QueryInterface(iid, object);
}

// In these five methods the slot equals the index into kLoginObjectClasses, which ties a class to
// its slot. The cast holds because the nested member was constructed with this application as its
// host.
HRESULT CQuillonApp::XLoginParams::GetDbCreator(IDbCreator2** creator)
{
    return static_cast<CQuillonApp&>(host()).GetLoginObject(0, kLoginObjectClasses[0], IDbCreator2::iid,
                                                            reinterpret_cast<void**>(creator));
}

HRESULT CQuillonApp::XLoginParams::GetDbValidator(IDbValidator2** validator)
{
    return static_cast<CQuillonApp&>(host()).GetLoginObject(1, kLoginObjectClasses[1], IDbValidator2::iid,
                                                            reinterpret_cast<void**>(validator));
}

HRESULT CQuillonApp::XLoginParams::GetSrvManager(ISrvManager2** manager)
{
    return static_cast<CQuillonApp&>(host()).GetLoginObject(2, kLoginObjectClasses[2], ISrvManager2::iid,
                                                            reinterpret_cast<void**>(manager));
}

HRESULT CQuillonApp::XLoginParams::GetProgInfo(IProgInfo2** info)
{
    return static_cast<CQuillonApp&>(host()).GetLoginObject(3, kLoginObjectClasses[3], IProgInfo2::iid,
                                                            reinterpret_cast<void**>(info));
}

HRESULT CQuillonApp::XLoginParams::GetUsersManager(IUsersManager2** manager)
{
    return static_cast<CQuillonApp&>(host()).GetLoginObject(4, kLoginObjectClasses[4], IUsersManager2::iid,
                                                            reinterpret_cast<void**>(manager));
}

// Reads the application's field directly, so a service asking during BroadcastPeriod already gets
// the new period.
HRESULT CQuillonApp::XOkres::GetRok(long* year)
{
    if (!year) return E_INVALIDARG;
    *year = static_cast<CQuillonApp&>(host()).m_nRok;
    return S_OK;
}

HRESULT CQuillonApp::XOkres::GetMiesiac(long* month)
{
    if (!month) return E_INVALIDARG;
    *month = static_cast<CQuillonApp&>(host()).m_nMiesiac;
    return S_OK;
}

void CQuillonApp::RegisterProductCommands()
{
    auto& commands = m_productCommands;
    commands.onCommand(ID_DECLARATIONS_TAX, [this] { RunBulkOperation(&IOperacjeQv::DeklaracjeSkarbowe); });
    commands.onCommand(ID_DECLARATIONS_ZUS, [this] { RunBulkOperation(&IOperacjeQv::DeklaracjeZUS); });
    commands.onCommand(ID_LEDGER_PRINTOUT, [this] { RunBulkOperation(&IOperacjeQv::WydrukKPiR); });
    commands.onCommand(ID_PARAMETERS_DICTIONARIES, [this] { RunBulkOperation(&IOperacjeQv::ParametrySlowniki); });
    commands.onCommand(ID_COMPANY_DATA, [this] { EditCompanyData(); });
    commands.onCommand(ID_RESTORE_DEFAULT_MODULES, [this] { RestoreDefaultModules(); });
    commands.onCommand(ID_APP_ABOUT, [this] { ShowAboutBox(); });
    // The product turns the hidden credits and the family programs off.
    commands.onCommand(ID_CREDITS_MATRIX, [] {});
    commands.onCommand(ID_CREDITS_STARS, [] {});
    commands.onCommandRange(ID_LAUNCH_FIRST, ID_LAUNCH_LAST, [](UINT) {});
    commands.onUpdateRange(ID_LAUNCH_FIRST, ID_LAUNCH_LAST, [](qx::ui::CommandUpdate&) {});
}

void CQuillonApp::RunBulkOperation(HRESULT (IOperacjeQv::*operation)(IUnknown*, QWidget*))
{
    // Declared outside the try block because the error display at the end still uses it.
    ComPtr<IOperacjeQv> operations;
    try {
        operations = CreateComponent<IOperacjeQv>(CLSID_CoOperacjeQv);
    } catch (const qx::com::ComError&) {
        return; // Without the operations' object the command does nothing.
    }
    const HRESULT hr = (operations.get()->*operation)(Instance(), MainFrame());
    if (FAILED(hr)) qx::app::RtShowComError(Instance(), MainFrame(), hr, operations.get(), IOperacjeQv::iid);
}

// One hr runs through creating, loading, querying the view and editing, so a failed step keeps the
// later ones from running. Errors up to loading are shown with the item, which is null if creation
// failed, and later ones with the view.
void CQuillonApp::EditCompanyData()
{
    QWidget* anchor = MainFrame() && MainFrame()->ViewPane() ? MainFrame()->ViewPane() : MainFrame();
    ComPtr<IFlgItem> item;
    HRESULT hr = S_OK;
    try {
        item = CreateComponent<IFlgItem>(kCompanyDataClsid);
    } catch (const qx::com::ComError& e) {
        hr = e.error();
    }
    if (SUCCEEDED(hr)) hr = item->Load(Instance(), Variant(kOfficeRecord));
    if (FAILED(hr)) {
        qx::app::RtShowComError(Instance(), anchor, hr, item.get(), IFlgItem::iid);
        return;
    }
    ComPtr<IFlgItemView> view;
    hr = item->QueryInterface(IFlgItemView::iid, view.putVoid());
    if (SUCCEEDED(hr)) hr = view->Edit(MainFrame()->Frame(), Instance());
    // Another success code, such as S_FALSE, gives neither a message here nor the refresh below,
    // which needs exactly S_OK.
    if (FAILED(hr)) qx::app::RtShowComError(Instance(), anchor, hr, view.get(), IFlgItemView::iid);
    // The parameters read from the company's data are read again on their next use.
    if (hr == S_OK && m_pParametry) m_pParametry->Refresh(qx::app::kCompanyDataChanged, 0, Variant());
}

void CQuillonApp::RestoreDefaultModules()
{
    if (qx::ui::messageBox(MainFrame(), "Przywrócić domyślne ustawienia modułów?", m_strProgramName, MB_YESNO) != IDYES)
        return;
    // RestoreDefaults changes the configuration document and its file but rebuilds no menu, tree
    // or bar, hence the request to restart.
    if (SUCCEEDED(GetFrameConfig().RestoreDefaults()))
        qx::ui::messageBox(MainFrame(),
                           "Domyślne ustawienia modułów zostały przywrócone.\n"
                           "Aby zmiany były widoczne, należy ponownie uruchomić program.",
                           m_strProgramName, MB_OK);
    else
        qx::ui::messageBox(MainFrame(), "Domyślne ustawienia modułow nie zostały przywrócone.", m_strProgramName,
                           MB_OK);
}

void CQuillonApp::ShowAboutBox()
{
    CAboutBox about(Instance(), MainFrame());
    about.DoModal();
}

} // namespace quillon
