#pragma once
// A small office for the client services' tests: two users, three clients (one of them the second
// user's), the three kinds of process with their states, and a host logged in to it as the head user.

#include "controls/core/hooksupp.h"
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

// One application object for the whole test program, as in the program: the control library keeps
// state for the application it first hooked. Each test gets a fresh session and data factory.
struct SharedHost {
    SharedHost() : app(application())
    {
        app.m_pInfo = std::make_unique<app::CRtInfo>();
        app.m_pDataFactory = std::make_unique<app::CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
        app.notifications.clear();
    }
    ~SharedHost()
    {
        app.m_pDataFactory.reset();
        app.m_pInfo.reset();
    }
    SharedHost(const SharedHost&) = delete;
    SharedHost& operator=(const SharedHost&) = delete;

    IFlgInstance* instance() { return app.Instance(); }
    IUnknown* factory() { return app.Instance(); }
    void denyRight(long right) { app.m_pInfo->m_mapUnavailableRights[right] = "Prawo testowe"; }

    flg::testing::RecordingApp& app;

private:
    static flg::testing::RecordingApp& application()
    {
        static int argc = 1;
        static char name[] = "qx_test";
        static char* argv[] = {name, nullptr};
        // Lives until the program ends.
        static auto* shared = [] {
            auto* created = new flg::testing::RecordingApp(argc, argv);
            controls::CHookSupp::InitCtrlsDll();
            controls::CHookSupp::InitVelControls();
            controls::CHookSupp::InitSubclass();
            controls::CHookSupp::InstallUIHook();
            controls::CHookSupp::InitGrid();
            return created;
        }();
        return *shared;
    }
};

struct ClientsOffice {
    ClientsOffice()
    {
        office.database.exec(kClientsFixture);
        const HRESULT hr = host.app.m_pDataFactory->SetConnection(ado::wrapConnection(office.connect()).get());
        if (FAILED(hr)) throw base::Error(hr, "Nie można połączyć gospodarza testu.");
    }
    std::string rows(std::string_view table, std::string_view key) const { return office.rows(table, key); }
    // The first column of a query's rows, each followed by a space.
    std::string column(const std::string& sql) const
    {
        std::string text;
        for (const auto rows = office.connect()->execute(sql); !rows->eof(); rows->moveNext())
            text += rows->fields()[0L].value().toText() + " ";
        return text;
    }
    void exec(const std::string& sql) const { office.database.exec(sql); }

    app::testing::OfficeDatabase office;
    SharedHost host;
};

} // namespace qx::entara::fixtures
