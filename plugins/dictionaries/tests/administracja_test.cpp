// The administration service: its title strip, and its list of dictionaries, where the personnel
// dictionary is the head's.

#include "dellora_test_support.h"

#include "controls/core/hooksupp.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/service/administracjasvc.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <mutex>

namespace qx::dellora::testing {
namespace {

// The view's title strip is made when the frame asks for it; its one link is the caption.
TEST(AdministrationService, TheTitleIsItsLink)
{
    // The library's window classes, as the program has them, for the strip's link.
    static std::once_flag registered;
    std::call_once(registered, [] {
        qx::controls::CHookSupp::InitCtrlsDll();
        qx::controls::CHookSupp::InitVelControls();
        qx::controls::CHookSupp::InitSubclass();
    });
    OfficeFixture db;
    auto frame = qx::com::makeObject<qx::flg::testing::TestFrame>();
    auto service = qx::com::makeObject<CCoAdministracjaSvc>();
    ASSERT_EQ(service->Init(db.factory(), qx::com::Variant()), S_OK);
    ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
    QWidget* title = service->View()->GetTitleWnd();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title, service->View()->GetTitleWnd()) << "made once";
    QWidget* link = qx::ui::dialogItem(title, 5050);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(qx::ui::windowClass(link), "vel_hyperlink");
    EXPECT_EQ(qx::ui::windowText(link), "Administracja");
}

// A user other than the head is told so in the plug-in's plain message box: the program's name as
// its caption and the exclamation.
TEST(AdministrationService, ThePersonnelDictionaryIsTheHeadsAlone)
{
    OfficeFixture db(2);
    auto frame = qx::com::makeObject<qx::flg::testing::TestFrame>();
    auto service = qx::com::makeObject<CCoAdministracjaSvc>();
    ASSERT_EQ(service->Init(db.factory(), qx::com::Variant()), S_OK);
    ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
    auto* view = static_cast<CAdministracjaSvcView*>(service->View());
    for (int row = 0; row < view->List().GetCount(); ++row) {
        qx::controls::ZLB_ITEM_INFO item;
        if (view->List().GetItemInfo(row, item) && item.strTitle == "Personel")
            view->List().List()->setCurrentRow(row);
    }
    std::string title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            icon = box->icon();
            box->close();
        }
    });
    view->OpenSelected();
    EXPECT_EQ(text, "Słownik Personel może być obsługiwany wyłącznie przez użytkownika o uprawnieniach szefa firmy.");
    EXPECT_EQ(title, qx::flg::CFlgSvcApp::MessageBoxCaption());
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(service->Destroy(), S_OK);
}

// The two registered services without content: each answers its own interface and opens an empty
// window with an empty caption, its title strip and filter band holding nothing.
TEST(AdministrationService, TheServiceShellsShowAnEmptyWindow)
{
    OfficeFixture db;
    auto frame = qx::com::makeObject<qx::flg::testing::TestFrame>();
    const auto opened = [&](qx::flg::CComFlgService& service, REFIID marker) {
        EXPECT_EQ(service.Init(db.factory(), qx::com::Variant()), S_OK);
        EXPECT_EQ(service.Create(frame.get(), db.host.instance()), S_OK);
        qx::com::ComPtr<IUnknown> answered;
        IFlgText& text = service;
        EXPECT_EQ(text.QueryInterface(marker, answered.putVoid()), S_OK);
        qx::com::Bstr caption;
        EXPECT_EQ(text.GetText(0, &caption), S_OK);
        EXPECT_EQ(caption.str(), "");
        qx::flg::CFlgServiceView* view = service.View();
        EXPECT_NE(view, nullptr);
        for (QWidget* band : {view->GetTitleWnd(), view->GetFilterWnd()}) {
            ASSERT_NE(band, nullptr);
            EXPECT_TRUE(qx::ui::childWindows(band).empty());
        }
        EXPECT_EQ(service.Destroy(), S_OK);
    };
    auto parameters = qx::com::makeObject<CCoParametryQXSvc>();
    auto dictionaries = qx::com::makeObject<CCoSlownikiQXSvc>();
    opened(*parameters, IParametryQXSvc::iid);
    opened(*dictionaries, ISlownikiQXSvc::iid);
}

} // namespace
} // namespace qx::dellora::testing
