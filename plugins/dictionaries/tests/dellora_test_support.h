#pragma once
// The dictionaries plug-in's tests: an office database of the test run with the plug-in's tables, a
// host logged in to it as a chosen program user, and the few client tables whose references the
// dictionaries check (made only where the client plug-in's scripts have not made them).

#include "framework/plugin/tests/flg_test_support.h"
#include "platform/ui/messagebox.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/records/atrybuty.h"
#include "plugins/dictionaries/records/danepodmiotu.h"
#include "plugins/dictionaries/records/gmina.h"
#include "plugins/dictionaries/records/personel.h"
#include "plugins/dictionaries/records/slowniki.h"

#include <string>

namespace qx::dellora::testing {

using qx::flg::testing::FlgHost;

inline constexpr const char* kClientTables = R"(
CREATE TABLE IF NOT EXISTS qkh__Kontrahent (qkh_Id integer PRIMARY KEY, qkh_Nazwa citext NOT NULL,
    qkh_BazaPodmiotu citext NOT NULL DEFAULT '', qkh_IdGrupa integer);
CREATE TABLE IF NOT EXISTS qkh_Cecha (qck_Id integer PRIMARY KEY, qck_IdKontrahent integer NOT NULL,
    qck_IdCecha integer NOT NULL);
CREATE TABLE IF NOT EXISTS qkh_Atrybut (qak_Id integer PRIMARY KEY, qak_IdKontrahent integer NOT NULL,
    qak_IdAtrybut integer NOT NULL);
CREATE TABLE IF NOT EXISTS qkh_AtrybutStan (qas_Rok integer NOT NULL, qas_Miesiac integer NOT NULL,
    qas_IdKontrahent integer NOT NULL, qas_IdAtrybut integer NOT NULL, qas_IdStan integer NOT NULL);
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu) VALUES (1, 'Klient testowy', 'klient1');
)";

struct OfficeFixture {
    explicit OfficeFixture(long userId = kHeadUserId)
    {
        host.app.m_pInfo->m_nUserId = static_cast<std::int32_t>(userId);
        const HRESULT hr = host.app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(office.connect()).get());
        if (FAILED(hr)) throw qx::base::Error(hr, "Nie można połączyć gospodarza testu.");
    }
    void exec(const std::string& sql) const { office.database.exec(sql); }
    std::string rows(std::string_view table, std::string_view key) const { return office.rows(table, key); }
    // The first column of the first row of a query, as text.
    std::string value(const std::string& sql) const
    {
        const auto result = office.connect()->execute(sql);
        if (result->eof()) return "(brak)";
        const auto v = result->fields()[0].value();
        return v.isNull() ? "NULL" : v.toText();
    }
    IUnknown* factory() { return host.factory(); }

    qx::app::testing::OfficeDatabase office;
    FlgHost host;
};

// The error texts an object recorded, joined by " | ".
inline std::string errorTexts(qx::flg::CComFlgObject& object)
{
    std::string text;
    for (const auto& error : *object.Errors()) text += (text.empty() ? "" : " | ") + error.strMessage;
    return text;
}

} // namespace qx::dellora::testing
