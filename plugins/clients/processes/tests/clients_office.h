#pragma once
// A small office for the client services' tests: two users, three clients (one of them the second
// user's), the three kinds of process with their states, and a host logged in to it as the head user.

#include "controls/core/hooksupp.h"
#include "controls/core/state.h"
#include "framework/plugin/tests/flg_test_support.h"

#include <string>

namespace qx::entara::fixtures {

// Processes: 10 monthly ("VAT"), 20 yearly ("Bilans"), 30 quarterly ("Kwartał").
// States: 11, 12 of 10; 21 of 20; 31, 32 of 30.
inline constexpr const char* kClientsFixture = R"(
INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator)
    VALUES (2, 'Ewa', 'Żak', 'ewa');
INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_IdUzytkownik) VALUES
    (1, 'Alfa', 'Alfa Sp. z o.o.', 'ALFA', NULL),
    (2, 'Beta', 'Beta ''Łódź'' S.A.', 'BETA', 1),
    (3, 'Gamma', 'Gamma 100% s.c.', 'GAMMA', 2);
INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa, qat_Okres) VALUES (10, 'VAT', 0), (20, 'Bilans', 1), (30, 'Kwartał', 2);
INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) VALUES
    (11, 10, 'przyjęte', 1), (12, 10, 'zamknięte', 2), (21, 20, 'złożony', 1),
    (31, 30, 'policzone', 1), (32, 30, 'wysłane', 2);
)";

struct ClientsOffice {
    ClientsOffice()
    {
        // The views' dialogs use the control library's window classes and hooks, as in the program;
        // every test has an application object of its own.
        controls::CHookSupp::InitCtrlsDll();
        controls::CHookSupp::InitVelControls();
        controls::CHookSupp::InitSubclass();
        controls::CHookSupp::InstallUIHook();
        controls::CHookSupp::InitGrid();
        fprintf(stderr, "DBG hook=%p app=%p init=%d\n", (void*)controls::PldGetThreadState()->m_hCbtHook, (void*)QCoreApplication::instance(), int(controls::CHookSupp::IsInitialized()));
        office.database.exec(kClientsFixture);
        connect(host);
    }
    void connect(flg::testing::FlgHost& h)
    {
        const HRESULT hr = h.app.m_pDataFactory->SetConnection(ado::wrapConnection(office.connect()).get());
        if (FAILED(hr)) throw base::Error(hr, "Nie można połączyć gospodarza testu.");
    }
    std::string rows(std::string_view table, std::string_view key) const { return office.rows(table, key); }
    void exec(const std::string& sql) const { office.database.exec(sql); }

    app::testing::OfficeDatabase office;
    flg::testing::FlgHost host;
};

} // namespace qx::entara::fixtures
