// The plug-in's fillers: where the extra entries go and what they carry, the bound process
// condition, and the fixed ranges.

#include "client_test_support.h"

#include "controls/dialogs/fillers_dict.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/testing/loggedwarnings.h"
#include "interfaces/login.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/interface_table.h"
#include "plugins/clients/common/fillers.h"
#include "plugins/clients/common/helpers.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

using controls::ListControl;
using controls::ListKind;

enum : int { kCombo = 100, kList = 101 };

// Members are built in declaration order, so `db` has registered the window classes before the
// dialog exists and before SetUp creates child windows in it. Teardown runs in reverse, so the
// dialog goes while the hooks are still in place.
class FillersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.dictionaries();
        // The two states are entered against their order: id 1 carries number 2 and id 2 carries
        // number 1. The expected text "1. W przygotowaniu=2|2. Złożona=1" therefore shows that the
        // number leads the text, while the id becomes the item data.
        db.exec("INSERT INTO qsl_AtrybutStan VALUES (1, 1, 'Złożona', 2), (2, 1, 'W przygotowaniu', 1);"
                "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator) VALUES "
                "(20, 'Żak', 'Ola', 'ola');"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu) VALUES "
                "(1, 'A', 'Apteka', 'A')");
        ui::createWindow("ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, QRect(0, 0, 100, 20), &dialog, kCombo);
        ui::createWindow("ListBox", "", WS_CHILD, 0, QRect(0, 30, 100, 60), &dialog, kList);
    }
    // "text=data" per item, data as a signed number.
    std::string items(int id, ListKind kind)
    {
        ListControl box(ui::dialogItem(&dialog, id), kind);
        std::string text;
        // The cast to 32 bits brings back the sign: item data is wide, and -2 could otherwise
        // print as a huge positive number.
        for (int i = 0; i < box.count(); ++i)
            text += box.text(i) + "=" + std::to_string(static_cast<std::int32_t>(box.itemData(i))) + "|";
        return text;
    }
    controls::ConnectionPtr connection() const { return db.office.connect(); }

    ClientDatabase db;
    QWidget dialog;
    controls::CFlgDataExchange dx{nullptr, &dialog, "", false};
};

TEST_F(FillersTest, ExtraEntriesComeFirstWithTheirMeaning)
{
    const std::string none = std::to_string(kNoneId);
    // The same box is filled again and again in this test, and the whole content is compared, so
    // entries left from an earlier filling would fail it. "Nowi" (id 2) stands before "Stali" (id
    // 1): the groups are ordered by name and not by id.
    FillClientGroupList(connection(), dx, kList, true);
    EXPECT_EQ(items(kList, ListKind::list), "(dowolna)=-2|(brak)=" + none + "|Nowi=2|Stali=1|");
    FillClientGroupCombo(connection(), dx, kCombo, false);
    EXPECT_EQ(items(kCombo, ListKind::combo), "(brak)=" + none + "|Nowi=2|Stali=1|");
    // "(dowolny)" of the clients is "none", that of the users "any".
    FillClientList(connection(), dx, kList, true);
    EXPECT_EQ(items(kList, ListKind::list), "(dowolny)=" + none + "|Apteka=1|");
    FillUserList(connection(), dx, kList, true);
    const std::string users = items(kList, ListKind::list);
    // Only the start and one entry are checked, since the table may hold users besides the one
    // added in SetUp. The 13 is the length of "(dowolny)=-2|"; the bar before "Żak Ola" below
    // makes the match begin at an entry's start.
    EXPECT_EQ(users.substr(0, 13), "(dowolny)=-2|");
    EXPECT_NE(users.find("|Żak Ola=20|"), std::string::npos);
    FillProcessStateCombo(connection(), dx, kCombo, 1, true);
    EXPECT_EQ(items(kCombo, ListKind::combo), "0. (nieustalony)=" + none + "|1. W przygotowaniu=2|2. Złożona=1|");
}

TEST_F(FillersTest, ProcessConditionIsBound)
{
    // Period 0 keeps VAT-7 and ZUS and drops "PIT roczny", whose period is 1. The second value
    // holds a quote and a statement; bound as a parameter it is just a text that no process is
    // named, so it excludes nothing.
    FillProcessCombo(connection(), dx, kCombo, true, {"WHERE qat_Okres = ? AND qat_Nazwa <> ?", {com::Variant(std::int32_t{0}), com::Variant("'; DROP TABLE qsl_Atrybut; --")}});
    EXPECT_EQ(items(kCombo, ListKind::combo), "(brak)=" + std::to_string(kNoneId) + "|VAT-7=1|ZUS=3|");
}

TEST_F(FillersTest, FixedRanges)
{
    FillDayCombo(dx, kCombo);
    ListControl days = ListControl::combo(ui::dialogItem(&dialog, kCombo));
    ASSERT_EQ(days.count(), 31);
    // Single-digit days are padded with a space to two characters.
    EXPECT_EQ(days.text(0), " 1");
    EXPECT_EQ(days.text(30), "31");
    // The given year stands in the middle, with four years on each side: 2024 gives 2020 to 2028,
    // nine entries.
    FillYearCombo(dx, kCombo, 2024);
    EXPECT_EQ(items(kCombo, ListKind::combo), "2020=2020|2021=2021|2022=2022|2023=2023|2024=2024|2025=2025|2026=2026|"
                                              "2027=2027|2028=2028|");
    FillMonthCombo(dx, kCombo);
    ListControl months = ListControl::combo(ui::dialogItem(&dialog, kCombo));
    ASSERT_EQ(months.count(), 12);
    // The item data is the month's number from 1, one more than its index in the box.
    EXPECT_EQ(months.text(0) + "=" + std::to_string(months.itemData(0)), "Styczeń=1");
    EXPECT_EQ(months.text(11) + "=" + std::to_string(months.itemData(11)), "Grudzień=12");
}

// The printers fill a combo or a list box the same way; a box that is not there is answered false.
TEST_F(FillersTest, PrintersFillEitherBoxAndAMissingBoxIsRefused)
{
    // No child of the dialog has the id 999.
    EXPECT_FALSE(FillPrinterCombo(dx, 999));
    EXPECT_FALSE(FillPrinterList(ListKind::list, dx, 999));
    // Position -1 appends. Each box starts with an old entry, so the comparison below also proves
    // that filling empties the box first.
    ListControl::combo(ui::dialogItem(&dialog, kCombo)).insertString(-1, "stara");
    ListControl(ui::dialogItem(&dialog, kList), ListKind::list).insertString(-1, "stara");
    EXPECT_TRUE(FillPrinterCombo(dx, kCombo));
    EXPECT_TRUE(FillPrinterList(ListKind::list, dx, kList));
    // The expected names are read from the machine at run time, so the test holds with whatever
    // printers it has; with none, both boxes must end up empty.
    const std::string workstation = [] {
        std::string names;
        for (const std::string& name : controls::WorkstationPrinters().names)
            names += name + "|";
        return names;
    }();
    const auto texts = [&](int id, ListKind kind) {
        ListControl box(ui::dialogItem(&dialog, id), kind);
        std::string names;
        for (int i = 0; i < box.count(); ++i)
            names += box.text(i) + "|";
        return names;
    };
    EXPECT_EQ(texts(kCombo, ListKind::combo), workstation) << "the old entry goes";
    EXPECT_EQ(texts(kList, ListKind::list), workstation);
}

// Implements the server manager only as far as the test needs: listing servers fails with a
// described error, and both database queries answer E_NOTIMPL.
struct RefusingServers : com::Implements<ISrvManager2, com::SupportsErrorInfo<ISrvManager2>> {
    static constexpr CLSID clsid = CLSID_CoQvSrvManager;
    HRESULT GetServers(IDispatch**) override
    {
        return com::reportError(E_FAIL, "Serwery niedostępne.", ISrvManager2::iid);
    }
    HRESULT GetVelDatabases(IDispatch*, const char*, const char*, IDispatch**, VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetVelDatabasesEx(IDispatch*, const char*, const char*, IDispatch**, VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
};

// A server manager that cannot list its servers ends the filling silently: an empty box and no error-log line.
TEST_F(FillersTest, AServerListThatCannotBeReadEndsSilently)
{
    // The registration must stay in a named local: a temporary would be destroyed at the end of
    // this statement, before the filler asks for the class.
    const com::ClassRegistration refusing = com::registerClass<RefusingServers>();
    const controls::testing::LoggedWarnings warnings;
    FillServerCombo(dx, kCombo, true);
    // An empty result means no entries at all, since even a blank entry would add "=" and its
    // data.
    EXPECT_EQ(items(kCombo, ListKind::combo), "");
    EXPECT_EQ(warnings.own(), std::vector<std::string>{});
}

} // namespace
} // namespace qx::entara::testing
