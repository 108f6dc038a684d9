/*
 * Supplies the default parts of the application and moves one block of settings per program and
 * user between memory and the database. The block starts with a four-byte version: saving writes
 * it before WriteUserSettings adds the rest, and loading reads it off before ApplyUserSettings
 * gets the stream. Both directions need the data factory's main connection and do nothing without
 * it. SetConnection ties the steps together when a login arrives, and its order matters because
 * the settings are read over the new connection.
 */
#include "framework/app/appdata.h"

#include "controls/dialogs/fieldpersistence.h"
#include "framework/app/datafactory.h"
#include "framework/app/errorlog.h"
#include "framework/app/info.h"
#include "framework/app/parametry.h"
#include "framework/app/parts.h"
#include "framework/app/repositories.h"
#include "interfaces/data.h"
#include "platform/ado/command.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"

#include <QtCore/QCoreApplication>

#include <array>

namespace qx::app {

namespace {

// The key columns are selected along with the data because SaveUserSettings opens the same query
// for writing and fills them in when it adds a row.
constexpr const char* kSettingsSql =
    "SELECT vwcg_Section, vwcg_User, vwcg_Data FROM vw__Konfiguracja WHERE vwcg_Section = ? AND vwcg_User = ?";

std::shared_ptr<qx::ado::Command> settingsCommand(std::shared_ptr<qx::ado::Connection> connection,
                                                  const std::string& section, std::int32_t user)
{
    auto command = qx::ado::Command::create();
    command->setActiveConnection(std::move(connection));
    command->setCommandText(kSettingsSql);
    // The question marks carry no names, so the parameters must be appended in their order:
    // section, then user.
    command->parameters().append(qx::ado::Command::createParameter("section", qx::ado::adVarChar,
                                                                   qx::ado::adParamInput, 0, section));
    command->parameters().append(qx::ado::Command::createParameter("user", qx::ado::adInteger,
                                                                   qx::ado::adParamInput, 4, user));
    return command;
}

// Fixes the stored byte order whatever the machine's own: 258 (0x0102) gives 02 01 00 00. The
// shifts work on the unsigned form, so a negative version keeps its bits.
std::array<std::uint8_t, 4> littleEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

std::string applicationName()
{
    // Before the Qt application object exists the name comes from the executable, less its last
    // extension.
    if (QCoreApplication::instance()) return QCoreApplication::applicationName().toStdString();
    return qx::base::executablePath().stem().string();
}

} // namespace

CRtAppData::CRtAppData() = default;

CRtAppData::~CRtAppData()
{
    // Resetting an empty pointer does nothing, so a derived class may already have called this.
    ReleaseParts();
}

// The factory and the parameters hold the host, the repositories only text.
void CRtAppData::ReleaseParts()
{
    // Each reset leaves a null pointer that other methods test: afterwards LoadUserSettings
    // returns FALSE and LogError takes its fallback.
    m_pDataFactory.reset();
    m_pEventRepository.reset();
    m_pErrorRepository.reset();
    m_pProgress.reset();
    m_pSkin.reset();
    m_pInfo.reset();
    m_pParametry.reset();
    // The pooled objects are let go last, when the parts above are already null.
    m_pool.Clear();
}

std::unique_ptr<CRtDataFactory> CRtAppData::CreateDataFactory()
{
    return std::make_unique<CRtDataFactory>();
}

std::unique_ptr<CRtEventRepository> CRtAppData::CreateEventRepository()
{
    return std::make_unique<CRtEventRepository>();
}

std::unique_ptr<CRtErrorRepository> CRtAppData::CreateErrorRepository()
{
    return std::make_unique<CRtErrorRepository>(errorLogPath(), applicationName());
}

std::unique_ptr<CRtProgress> CRtAppData::CreateProgress()
{
    return nullptr;
}

qx::com::ComPtr<IFlgSkin> CRtAppData::CreateSkin()
{
    return {};
}

std::unique_ptr<CRtInfo> CRtAppData::CreateInfo()
{
    return std::make_unique<CRtInfo>();
}

std::unique_ptr<CRtParametry> CRtAppData::CreateParametry()
{
    return std::make_unique<CRtParametry>();
}

BOOL CRtAppData::ApplyUserSettings(qx::com::ComPtr<IStream>, std::int32_t)
{
    // Success without looking at the stream, so a program that keeps no settings still loads
    // normally.
    return TRUE;
}

BOOL CRtAppData::WriteUserSettings(qx::com::ComPtr<IStream>)
{
    return FALSE;
}

// FALSE means no connection or a database error. Without a program name there is no row to look
// for, which counts as success; otherwise ApplyUserSettings decides.
BOOL CRtAppData::LoadUserSettings()
{
    const auto connection = m_pDataFactory ? m_pDataFactory->MainConnection() : nullptr;
    if (!connection) return FALSE;
    if (m_strProgramName.empty()) return TRUE;
    qx::com::ComPtr<IStream> stream;
    // Stays the current version when there is no row, no data or fewer than four bytes.
    std::int32_t version = m_nSettingsVersion;
    const HRESULT hr = qx::com::guarded([&] {
        const auto rows = settingsCommand(connection, m_strProgramName, m_pInfo ? m_pInfo->m_nUserId : 0)->execute();
        if (!rows->eof()) {
            // A row without data hands the application no stream at all.
            qx::com::check(qx::controls::StreamFromRs(stream, rows, "vwcg_Data"));
            if (stream) {
                std::array<std::uint8_t, 4> bytes{};
                ULONG read = 0;
                // Reading moves the stream past the version, so ApplyUserSettings starts at the
                // first byte of the settings proper.
                qx::com::check(stream->Read(bytes.data(), 4, &read));
                // Undoes littleEndian: 02 01 00 00 gives 258. The top byte is shifted as unsigned
                // because it can reach the sign bit.
                if (read == 4)
                    version = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                        static_cast<std::uint32_t>(bytes[3]) << 24);
            }
        }
        rows->close();
    });
    // A database error is not reported: the settings simply stay as they were.
    if (FAILED(hr)) return FALSE;
    return ApplyUserSettings(std::move(stream), version);
}

void CRtAppData::SaveUserSettings()
{
    const auto connection = m_pDataFactory ? m_pDataFactory->MainConnection() : nullptr;
    if (!connection) return;
    // The block is put together in memory first, so a refusal by WriteUserSettings leaves the
    // stored row untouched.
    auto stream = qx::com::createMemoryStream();
    const auto version = littleEndian(m_nSettingsVersion);
    if (FAILED(stream->Write(version.data(), 4, nullptr))) return;
    if (!WriteUserSettings(stream) || m_strProgramName.empty()) return;
    // User 0 stands in when there is no m_pInfo, as in LoadUserSettings, so both reach the same
    // row.
    const std::int32_t user = m_pInfo ? m_pInfo->m_nUserId : 0;
    // A database error ends the save without a word, like a failed load.
    qx::com::guarded([&] {
        auto command = settingsCommand(connection, m_strProgramName, user);
        auto rows = qx::ado::Recordset::create();
        rows->setCursorLocation(qx::ado::adUseClient);
        rows->open(*command, qx::ado::adOpenKeyset, qx::ado::adLockOptimistic);
        // Both ends at once means an empty recordset: the first save adds the row with its key,
        // later ones replace only the data.
        if (rows->bof() && rows->eof()) {
            rows->addNew();
            rows->fields()["vwcg_Section"].setValue(m_strProgramName);
            rows->fields()["vwcg_User"].setValue(user);
        } else {
            rows->moveFirst();
        }
        qx::com::check(qx::controls::StreamToRs(stream, rows, "vwcg_Data"));
        rows->update();
        rows->close();
    });
}

// A class without a ProgID counts as disabled. The rest is left to IsProgIdEnabled, so overriding
// that one method governs both questions.
BOOL CRtAppData::IsClassEnabled(REFCLSID clsid)
{
    qx::com::Bstr progId;
    if (FAILED(qx::com::progIdFromClsid(clsid, &progId)) || progId.isNull()) return FALSE;
    return IsProgIdEnabled(progId.c_str()) != 0;
}

long CRtAppData::IsProgIdEnabled(const char*)
{
    return 1;
}

HRESULT CRtAppData::RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id)
{
    m_pool.ForEach([&](const GUID&, IUnknown* object) {
        qx::com::ComPtr<IFlgRefresh> refresh;
        // Objects without the interface are skipped. The reference gained here is released at the
        // end of each pass, and the result of Refresh does not affect the S_OK returned.
        if (SUCCEEDED(object->QueryInterface(IFlgRefresh::iid, refresh.putVoid())))
            refresh->Refresh(clsid, kind, id);
    });
    return S_OK;
}

HRESULT CRtAppData::SelectConfigNode(const char*, qx::xml::Node*)
{
    return E_NOTIMPL;
}

HRESULT CRtAppData::SetConnection(IDispatch* connection)
{
    // Emptied before the switch, so no pooled object outlives the old connection here; the pool
    // stays empty even if the factory then refuses. The data factory must already exist.
    ClearPool();
    const HRESULT hr = m_pDataFactory->SetConnection(connection);
    if (FAILED(hr)) return hr;
    if (m_pParametry) m_pParametry->Refresh(GUID{}, 0, qx::com::Variant());
    // The result is ignored: a login goes on even when the user's settings cannot be loaded.
    LoadUserSettings();
    // Called last, so an override finds the new connection in place and the settings step done. A
    // refusal gives E_FAIL but undoes none of the steps above.
    return OnConnected() ? S_OK : E_FAIL;
}

BOOL CRtAppData::OnConnected()
{
    return TRUE;
}

std::string CRtAppData::GetConnectionCaption()
{
    if (!m_pDataFactory || !m_pDataFactory->MainConnection() || !m_pInfo) return {};
    if (m_pInfo->m_nFurtherNumber != 0) return "serwer " + m_pInfo->ServerName();
    return m_pInfo->m_strCompanyName + " na serwerze " + m_pInfo->ServerName();
}

void CRtAppData::LogError(const std::string& text, HRESULT error, const char* source)
{
    // `source` must not be null, since a string is built from it. Without a repository, text and
    // source are joined by a line break into one record, and the HRESULT is not part of it.
    const std::string detail = source;
    if (m_pErrorRepository) m_pErrorRepository->AddError(text.c_str(), error, GUID{}, detail.c_str());
    else appendToErrorLog(errorLogPath(), errorLogRecord(qx::base::computerName(), applicationName(), text + "\n" + detail));
}

} // namespace qx::app
