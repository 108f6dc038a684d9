// The whole road through a real plug-in library: its classes created by ProgID from its manifest, a
// record read, changed under the lock, saved and deleted, its service opened in a frame.

#include "flg_test_support.h"

#include "platform/base/tempfile.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// Points the plug-in loader at the test library's folder for each test and puts the default
// folders back afterwards, so the setting does not reach other tests. The tests hold the created
// objects through interfaces alone, asking the record for its data set and key and the service for
// its view. What the objects did is then checked from outside, in the tables of the database and
// the notifications of the host.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { qx::com::setPluginFolders({QX_TEST_PLUGIN_DIR}); }
    void TearDown() override { qx::com::useDefaultPluginFolders(); }

    // Fetches the recordset as an IDispatch handle and unwraps it, so a test can write fields that
    // the object's next Save picks up.
    std::shared_ptr<qx::ado::Recordset> rows(IFlgItem* item, long definition)
    {
        ComPtr<IDispatch> handle;
        EXPECT_EQ(ComPtr<IFlgItem>(item).as<IFlgDataSet>()->GetRecordset(definition, handle.put()), S_OK);
        return qx::ado::recordsetOf(handle.get());
    }

    OrderDatabase db;
};

TEST_F(PluginTest, RecordGoesThroughItsWholeLifeInsideThePlugin)
{
    auto created = ComPtr<IFlgItem>::create("QxTest.Zlecenie");
    ASSERT_EQ(created->New(db.host.factory(), Variant()), S_OK);
    auto master = rows(created.get(), kOrder);
    master->fields()["qzl_Nazwa"].setValue("Z wtyczki");
    master->update();
    ASSERT_EQ(created->Save(), S_OK);
    Variant key;
    created.as<IFlgData>()->GetKey(&key);

    // The name with the version suffix creates the class as well as the one without it. This
    // second object has its own state and shares only the database record with the first.
    auto edited = ComPtr<IFlgItem>::create("QxTest.Zlecenie.1");
    ASSERT_EQ(edited->Load(db.host.factory(), key), S_OK);
    ASSERT_EQ(edited->Edit(), S_OK);
    EXPECT_NE(db.rows("vel_blokada", "obid"), "");
    // The first object, as a second window would, is refused while the record is edited.
    ASSERT_EQ(created->Edit(), FLG_E_LOCKED);
    master = rows(edited.get(), kOrder);
    master->fields()["qzl_Nazwa"].setValue("Poprawione");
    master->update();
    ASSERT_EQ(edited->Save(), S_OK);
    ASSERT_EQ(edited->EndEdit(), S_OK);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Poprawione|NULL|NULL|0|\n");

    ASSERT_EQ(edited->Delete(db.host.factory(), key), S_OK);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "");
    db.host.settleLocks();
    EXPECT_EQ(db.rows("vel_blokada", "obid"), "");
    ASSERT_EQ(db.host.app.notifications.size(), 3u);
    // Three changes gave three notifications: the new record, the corrected name and, last, the
    // delete with kind 3.
    EXPECT_EQ(db.host.app.notifications[2].kind, 3);
}

TEST_F(PluginTest, ServiceOpensItsViewInTheFrame)
{
    auto frame = qx::com::makeObject<TestFrame>();
    auto service = ComPtr<IFlgService>::create("QxTest.Zlecenia.1");
    ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
    const auto view = service.as<IFlgServiceView>();
    ASSERT_EQ(view->Create(frame.get(), db.host.instance()), S_OK);
    qx::com::Bstr caption;
    ASSERT_EQ(service.as<IFlgText>()->GetText(0, &caption), S_OK);
    EXPECT_EQ(caption.str(), "Zlecenia testowe");
    EXPECT_EQ(view->Activate(), S_OK);
    EXPECT_EQ(view->CanClose(), S_OK);
    EXPECT_EQ(view->Destroy(), S_OK);
}

TEST_F(PluginTest, ManifestNamingAClassTheLibraryLacksGivesTheCause)
{
    // Used for its unique name: the plug-in folder is made beside it under that name with
    // "_plugins" added.
    qx::base::TempFile folderMark(".d");
    const std::filesystem::path folder = folderMark.path().string() + "_plugins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(QX_TEST_PLUGIN_DIR) / "qx_flg_testplugin.so",
                               folder / "qx_flg_testplugin.so");
    // The temporary stream closes at the end of this statement, so the manifest is fully written
    // before the folder is searched.
    std::ofstream(folder / "qx_flg_testplugin.qxplugin")
        << "library=qx_flg_testplugin.so\nclass={5C0E6A40-7B2D-4E51-9F30-2A1D8C6B7E09} QxTest.Brak.1 QxTest.Brak\n";
    qx::com::setPluginFolders({folder});
    ComPtr<IFlgItem> item;
    const HRESULT hr = item.createInstance(std::string_view("QxTest.Brak.1"));
    // The ProgID was found and the library asked; an unknown ProgID would give a different code.
    EXPECT_EQ(hr, CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(item);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace qx::flg::testing
