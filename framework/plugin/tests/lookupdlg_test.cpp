// The lookup's dialog: a row chosen by keys, picks handed to a receiver while the dialog stays
// open, OK without a row, and changes announced while the dialog runs.

#include "flg_test_support.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/balloonhelp.h"
#include "framework/plugin/service/lookupdlg.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

constexpr UINT kLookupDialog = 500;
constexpr int kListPlaceholder = 5001;
const CLSID kOrders = CTestZlecenie::clsid;

// Stores the layout under kLookupDialog, the number OrderLookupDlg hands to its base, so it must
// be registered before a dialog is built. The ids tie it to the tests: kListPlaceholder is what
// ListControlId() returns, and IDOK and IDCANCEL are the buttons whose texts are read back.
void registerTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    qx::controls::RegisterDialogTemplate(
        qx::controls::TemplateKey(kLookupDialog),
        {"Wybór zlecenia",
         {220, 140},
         WS_POPUP | WS_CAPTION | WS_SYSMENU,
         8,
         {{"Static", "", kListPlaceholder, {5, 5, 210, 110}, child},
          {"Button", "OK", IDOK, {110, 120, 50, 14}, child | BS_DEFPUSHBUTTON},
          {"Button", "Anuluj", IDCANCEL, {165, 120, 50, 14}, child}}});
}

// Builds an in-memory recordset with ids in steps of ten: orders(3) holds 10, 20 and 30, named
// "Zlecenie 1" to "Zlecenie 3". A count of 0 gives an open recordset without rows, which is a
// different case from the null that ListRows() can return.
std::shared_ptr<qx::ado::Recordset> orders(int count)
{
    auto rows = qx::ado::Recordset::create();
    // Columns are appended before open(), and their order matters: the loop below fills them by
    // index, 0 for the id and 1 for the name.
    rows->fields().append("qzl_Id", qx::ado::adInteger, 4);
    rows->fields().append("qzl_Nazwa", qx::ado::adVarChar, 50);
    rows->open();
    for (int i = 1; i <= count; ++i) {
        rows->addNew();
        rows->fields()[0].setValue(std::int32_t{i * 10});
        rows->fields()[1].setValue("Zlecenie " + std::to_string(i));
        rows->update();
    }
    return rows;
}

// The row count picks the case under test: positive for a filled list, 0 for an empty one,
// negative for a list that cannot be made.
class OrderLookupDlg : public CFlgLookupDlg {
public:
    OrderLookupDlg(CComFlgLookup* lookup, QWidget* parent, int rows)
        : CFlgLookupDlg(lookup, kLookupDialog, parent), rows_(rows)
    {
        // Only the order class is watched, so a change announced for another class must leave the
        // read count alone.
        m_arrWatched = {kOrders};
    }
    int ListControlId() const override { return kListPlaceholder; }
    std::vector<Column> ListColumns() override { return {{"qzl_Nazwa", "Nazwa"}}; }
    std::shared_ptr<qx::ado::Recordset> ListRows() override
    {
        // Counted before the null case is decided, so a read that yields no recordset counts too.
        ++reads;
        return rows_ < 0 ? nullptr : orders(rows_);
    }
    int reads = 0;

private:
    int rows_;
};

// A lookup whose dialog a test script drives while it runs.
class OrderLookup : public CComFlgLookup {
public:
    // Copies only the name; the "ID" that picks() and Receiver read is not set here.
    void FillResultRow(qx::ado::Recordset& source) override
    {
        Result()->fields()["Nazwa"].setValue(source.fields()["qzl_Nazwa"].value());
    }
    int RunDialog(QWidget* parent) override
    {
        OrderLookupDlg dialog(this, parent, rows);
        // The zero timer fires only once an event loop runs, which is the one inside DoModal(), so
        // the script meets an open dialog. The script has to close it, or DoModal() does not
        // return.
        QTimer::singleShot(0, [&] { script(dialog); });
        return dialog.DoModal();
    }
    std::string picks()
    {
        std::string text;
        auto result = Result();
        // moveFirst() on an empty recordset is an error in ADO, so a result without rows returns
        // early as an empty text.
        if (result->bof() && result->eof()) return text;
        for (result->moveFirst(); !result->eof(); result->moveNext())
            text += result->fields()["ID"].value().toText() + "=" + result->fields()["Nazwa"].value().toText() + ";";
        return text;
    }
    // Must be set before Create(): calling an empty std::function throws.
    std::function<void(OrderLookupDlg&)> script;
    // Read when RunDialog() builds the dialog, so a test changes it before Create().
    int rows = 3;
};

// Notes the ID of the result's current row at each call, so repeated picks show up here even where
// the result keeps one row for them.
class Receiver : public qx::com::Implements<IFlgLookupTarget> {
public:
    HRESULT OnPicked(IDispatch* result) override
    {
        const auto rows = qx::ado::recordsetOf(result);
        received.push_back(rows ? rows->fields()["ID"].value().toText() : "?");
        return S_OK;
    }
    std::vector<std::string> received;
};

class LookupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTemplate();
        ASSERT_EQ(lookup->Select(host.factory(), Variant()), S_OK);
    }
    // Needs a dialog whose list was made; with rows = -1, List() is null.
    qx::controls::CBaseGrid* list(OrderLookupDlg& dialog) { return dialog.List()->Grid(); }

    FlgHost host;
    ComPtr<qx::com::ComObject<OrderLookup>> lookup = qx::com::makeObject<OrderLookup>();
};

TEST_F(LookupDialogTest, RowChosenByKeysClosesTheDialogWithIt)
{
    bool open = false;
    lookup->script = [&](OrderLookupDlg& dialog) {
        QWidget* window = nullptr;
        lookup->GetWindow(&window);
        open = window == &dialog;
        // Two steps down from the first row, 10, reach 30 by way of 20.
        QTest::keyClick(list(dialog), Qt::Key_Down);
        QTest::keyClick(list(dialog), Qt::Key_Down);
        QTest::keyClick(list(dialog), Qt::Key_Return);
    };
    EXPECT_EQ(lookup->Create(nullptr, nullptr), S_OK);
    EXPECT_TRUE(open);
    EXPECT_EQ(lookup->picks(), "30=Zlecenie 3;");
    // Starts as a non-null value that is never dereferenced, so the null found afterwards must
    // have been written by GetWindow().
    QWidget* window = reinterpret_cast<QWidget*>(1);
    lookup->GetWindow(&window);
    EXPECT_EQ(window, nullptr);
}

TEST_F(LookupDialogTest, ReceiverTakesEveryPickWhileTheDialogStaysOpen)
{
    auto receiver = qx::com::makeObject<Receiver>();
    std::string labels;
    bool stayedOpen = false;
    lookup->script = [&](OrderLookupDlg& dialog) {
        labels = qx::ui::windowText(dialog.item(IDOK)) + "/" + qx::ui::windowText(dialog.item(IDCANCEL));
        // No row has been chosen yet, and the pick is 10: the first row is current from the start.
        // Grid rows count from 1, so SetCurrentCell(2, 1) then gives 20.
        dialog.HandleOK();
        list(dialog)->SetCurrentCell(2, 1);
        dialog.HandleOK();
        list(dialog)->SetCurrentCell(1, 1);
        dialog.HandleOK();
        stayedOpen = dialog.isVisible();
        dialog.HandleCancel();
    };
    // S_FALSE despite three picks, because the dialog was closed by cancel.
    EXPECT_EQ(lookup->Create(receiver.get(), nullptr), S_FALSE);
    EXPECT_EQ(labels, "Wybierz/Zamknij");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"10", "20", "10"}));
    // The same row picked twice is one row of the result.
    EXPECT_EQ(lookup->picks(), "10=Zlecenie 1;20=Zlecenie 2;");
}

TEST_F(LookupDialogTest, OkOnAnEmptyListKeepsTheDialogOpen)
{
    lookup->rows = 0;
    bool stayedOpen = false;
    lookup->script = [&](OrderLookupDlg& dialog) {
        dialog.HandleOK();
        stayedOpen = dialog.isVisible();
        dialog.HandleCancel();
    };
    EXPECT_EQ(lookup->Create(nullptr, nullptr), S_FALSE);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(lookup->picks(), "");
}

TEST_F(LookupDialogTest, AListThatCannotBeMadeLeavesTheDialogOpenWithoutAWord)
{
    lookup->rows = -1;
    // Both start values are the opposite of what is expected, so a script that never ran would
    // fail the test.
    std::size_t balloons = 1;
    bool listMade = true;
    lookup->script = [&](OrderLookupDlg& dialog) {
        balloons = qx::controls::CBalloonHelp::OpenBalloons().size();
        listMade = dialog.List() != nullptr;
        dialog.HandleCancel();
    };
    const LoggedWarnings warnings;
    EXPECT_EQ(lookup->Create(nullptr, nullptr), S_FALSE);
    EXPECT_FALSE(listMade);
    EXPECT_EQ(balloons, 0u);
    EXPECT_TRUE(warnings.collected().empty()) << warnings.collected().front();
}

// Two announcements of kind 2 for orders 10 and 20 arrive while the refresh is off and cost one
// read when it is turned on again, taking the count from 2 to 3.
TEST_F(LookupDialogTest, ChangesWaitWhileTheRefreshIsOffOncePerClassAndKind)
{
    std::vector<int> reads;
    lookup->script = [&](OrderLookupDlg& dialog) {
        reads.push_back(dialog.reads);
        lookup->Refresh(kOrders, 2, Variant(std::int32_t{10}));
        reads.push_back(dialog.reads);
        lookup->SetActive(FALSE);
        lookup->Refresh(kOrders, 2, Variant(std::int32_t{10}));
        lookup->Refresh(kOrders, 2, Variant(std::int32_t{20}));
        lookup->Refresh(CTestZleceniaSvc::clsid, 1, Variant());
        reads.push_back(dialog.reads);
        lookup->SetActive(TRUE);
        reads.push_back(dialog.reads);
        dialog.HandleCancel();
    };
    lookup->Create(nullptr, nullptr);
    // Read at the start; once at once; the class not watched reads nothing when it is replayed.
    EXPECT_EQ(reads, (std::vector<int>{1, 2, 2, 3}));
}

} // namespace
} // namespace qx::flg::testing
