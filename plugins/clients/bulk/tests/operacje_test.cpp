// The bulk operations behind their rights as an office grants them: a program user's missing rights
// are read at the log-in from the office's rights dictionary, and an operation whose right he lacks
// shows the rights tip at the window instead of its wizard.

#include "bulk_test_support.h"

#include "plugins/clients/bulk/wizard.h"

#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "plugins/clients/bulk/operacje.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

// Runs `action`; answers the title bar of the wizard it opened, its first page's caption (cancelled
// at once), or nothing.
std::string wizardOpenedBy(const std::function<void()>& action)
{
    QString seen;
    QTimer::singleShot(0, [&] {
        if (auto* wizard = dynamic_cast<CAkcjaWizard*>(QApplication::activeModalWidget())) {
            seen = wizard->windowTitle();
            wizard->HandleCancel();
        }
    });
    action();
    QApplication::processEvents(); // the check runs now when nothing opened
    return seen.toStdString();
}

class BulkRights : public ::testing::Test {
protected:
    BulkRights()
    {
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) "
                "VALUES (2, 'Anna', 'Nowak', 'anna')");
        auto& app = db.host.app;
        app.m_pInfo->m_nUserId = 2;
        app.m_pInfo->m_strUserName = "anna";
        auto progress = std::make_unique<app::testing::RecordingProgress>();
        tips = &progress->tips;
        app.m_pProgress = std::move(progress);
    }

    // Anna holds every right of the office's dictionary but `withheld`, and logs in: her missing
    // rights are read as the log-in reads them.
    void logInWithout(long withheld)
    {
        db.exec("DELETE FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik = 2;"
                "INSERT INTO qpd_UzytkUpraw SELECT 100 + row_number() OVER (ORDER BY qupr_Id), 2, qupr_Id "
                "FROM qpd_Uprawnienie WHERE qupr_Id <> " + std::to_string(withheld));
        com::ComPtr<IProgInfo2> info;
        ASSERT_EQ(com::createInstance(CLSID_CoQvProgInfo, nullptr, IProgInfo2::iid, info.putVoid()), S_OK);
        com::Bstr sql;
        ASSERT_EQ(info->GetPermissionsSQL(2, &sql), S_OK);
        const auto office = db.office.connect();
        const auto login = com::ComPtr<IFlgInstance>(db.host.instance()).as<IFlgLoginInfo>();
        ASSERT_EQ(login->LoadRights(ado::wrapRecordset(office->execute(sql.str())).get()), S_OK);
    }

    BulkDatabase db;
    std::vector<std::pair<std::string, std::string>>* tips = nullptr;
};

TEST_F(BulkRights, AnOperationWhoseRightIsWithheldShowsTheTipInsteadOfItsWizard)
{
    using Operation = HRESULT (CCoOperacjeQv::*)(IUnknown*, QWidget*);
    struct Case {
        long right;
        Operation operation;
        const char* rightName;
        const char* wizard;
    };
    const Case cases[] = {
        {1401, &CCoOperacjeQv::DeklaracjeSkarbowe, "Naliczanie deklaracji skarbowych", "Deklaracje skarbowe"},
        {1402, &CCoOperacjeQv::DeklaracjeZUS, "Naliczanie deklaracji ZUS", "Deklaracje ZUS"},
        {1403, &CCoOperacjeQv::WydrukKPiR, "Drukowanie KPiR i ewidencji VAT", "Wydruki KPiR i ewidencji VAT"},
        {1404, &CCoOperacjeQv::ParametrySlowniki, "Ustawianie parametrów i słowników", "Parametry i słowniki"},
    };
    QWidget window;
    const auto operations = com::makeObject<CCoOperacjeQv>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        logInWithout(c.right);
        EXPECT_EQ(db.host.instance()->CheckRight(c.right, nullptr), E_ACCESSDENIED);
        tips->clear();
        HRESULT hr = E_FAIL;
        EXPECT_EQ(wizardOpenedBy([&] { hr = (operations.get()->*c.operation)(db.host.instance(), &window); }), "");
        EXPECT_EQ(hr, S_FALSE);
        ASSERT_EQ(tips->size(), 1u);
        EXPECT_EQ(tips->front().first, "Uprawnienia");
        EXPECT_EQ(tips->front().second, std::string("Uprawnienie ") + c.rightName +
                                            "\nnie jest dostępne dla użytkownika \"anna\".\n\n"
                                            "Skontaktuj się z administratorem programu, by je uzyskać.");

        logInWithout(0);
        tips->clear();
        EXPECT_EQ(wizardOpenedBy([&] { hr = (operations.get()->*c.operation)(db.host.instance(), &window); }), c.wizard);
        EXPECT_EQ(hr, S_FALSE) << "cancelled";
        EXPECT_TRUE(tips->empty());
    }
}

// The object answers its own interface beside IUnknown, and no automation.
TEST(BulkOperationsObject, AnswersItsInterfaceAndNothingOfAutomation)
{
    const auto object = com::makeObject<CCoOperacjeQv>();
    com::ComPtr<IOperacjeQv> operations;
    EXPECT_EQ(object->QueryInterface(IOperacjeQv::iid, operations.putVoid()), S_OK);
    com::ComPtr<IDispatch> automation;
    EXPECT_EQ(object->QueryInterface(IDispatch::iid, automation.putVoid()), E_NOINTERFACE);
}

} // namespace
} // namespace qx::entara::testing
