#pragma once
// The reports plug-in's tests: one application object for the whole test program (the control
// library keeps state for the application it first hooked), and per test an office database with
// every office script, a second program user (7) and a host logged in to it as a chosen user.

#include "controls/core/hooksupp.h"
#include "framework/plugin/tests/flg_test_support.h"
#include "platform/ado/com_objects.h"

#include <string>

namespace qx::vantel::testing {

inline flg::testing::RecordingApp& sharedApplication()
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

struct OfficeFixture {
    explicit OfficeFixture(long userId = 1) : app(sharedApplication())
    {
        app.m_pInfo = std::make_unique<app::CRtInfo>();
        app.m_pInfo->m_nUserId = static_cast<std::int32_t>(userId);
        app.m_pDataFactory = std::make_unique<app::CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
        app.notifications.clear();
        const HRESULT hr = app.m_pDataFactory->SetConnection(ado::wrapConnection(office.connect()).get());
        if (FAILED(hr)) throw base::Error(hr, "Nie można połączyć gospodarza testu.");
        // The head user (1) comes with the office's scripts.
        exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator) VALUES "
             "(7, 'O''Neill', 'Zofia', 'zo')");
    }
    ~OfficeFixture()
    {
        app.m_pDataFactory.reset();
        app.m_pInfo.reset();
    }
    OfficeFixture(const OfficeFixture&) = delete;
    OfficeFixture& operator=(const OfficeFixture&) = delete;

    void exec(const std::string& sql) const { office.database.exec(sql); }
    // Every row of a query, its values joined by "|", one row per line.
    std::string query(const std::string& sql) const
    {
        const auto result = office.connect()->execute(sql);
        std::string text;
        for (; !result->eof(); result->moveNext()) {
            for (long i = 0; i < result->fields().count(); ++i) {
                const auto v = result->fields()[i].value();
                text += (i ? "|" : "") + (v.isNull() ? std::string("NULL") : v.toText());
            }
            text += "\n";
        }
        return text;
    }
    IUnknown* instance() { return app.Instance(); }
    IFlgInstance* hostInstance() { return app.Instance(); }
    void denyRight(long right) { app.m_pInfo->m_mapUnavailableRights[right] = "Prawo testowe"; }
    std::vector<flg::testing::Notification>& notifications() { return app.notifications; }

    app::testing::OfficeDatabase office;
    flg::testing::RecordingApp& app;
};

} // namespace qx::vantel::testing
