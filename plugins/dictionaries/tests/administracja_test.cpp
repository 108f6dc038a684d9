// The administration service's list of dictionaries: the personnel dictionary is the head's.

#include "dellora_test_support.h"

#include "framework/plugin/service/svcapp.h"
#include "plugins/dictionaries/service/administracjasvc.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace qx::dellora::testing {
namespace {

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

} // namespace
} // namespace qx::dellora::testing
