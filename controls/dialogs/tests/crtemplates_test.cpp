// The printout-templates dialog over the office tables, with a stand-in of the printout-template
// component and of the list container that opens the dialog.
#include "controls/dialogs/crtemplates.h"
#include "controls/testing/testhost.h"
#include "controls/views/balloonhelp.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"
#include "sql/schema.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::controls {
namespace {

using Names = std::vector<std::string>;

// What the component stand-in does and was asked.
struct ComponentScript {
    ConnectionPtr connection;
    // Tests change these two results to make the component fail; at S_OK its Edit and Delete
    // really change the table.
    HRESULT editResult = S_OK;
    HRESULT deleteResult = S_OK;
    std::vector<std::string> calls;
};
// The component is created through the class registry, where a test cannot pass it arguments, so
// it finds its script through this global. SetUp points it at the fixture's script.
ComponentScript* script = nullptr;

// Registered under the CLSID of the printout-template component. Load remembers the key, and Edit
// and Delete write to the database through the script's connection, so a requery in the dialog has
// something new to show. Each of these three also logs its call, which lets tests check the order
// and the arguments.
class TemplateComponent
    : public com::Implements<IFlgItem, IFlgItemView, ISupportErrorInfo> {
public:
    static constexpr CLSID clsid = CLSID_CRTemplate;

    HRESULT GetClassID(CLSID* id) override
    {
        *id = clsid;
        return S_OK;
    }
    HRESULT New(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Load(IUnknown* factory, const com::Variant& key) override
    {
        key_ = key.toText();
        // Gives "Load 12 factory" for key 12 with a factory and "Load 12" without one.
        script->calls.push_back("Load " + key_ + (factory ? " factory" : ""));
        return S_OK;
    }
    HRESULT NewCopy(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Edit() override { return E_NOTIMPL; }
    HRESULT EndEdit() override { return E_NOTIMPL; }
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT Validate() override { return E_NOTIMPL; }
    // Works on the key it is given, not on the one from Load. The overload that takes an instance
    // is not implemented.
    HRESULT Delete(IUnknown*, const com::Variant& key) override
    {
        script->calls.push_back("Delete " + key.toText());
        // Attaches a text to the failure code; the delete test expects exactly this text in the
        // tip.
        if (FAILED(script->deleteResult))
            return com::reportError(script->deleteResult, "Wzorzec jest w użyciu.");
        script->connection->executeNoRecords("DELETE FROM wy_Wzorzec WHERE wzw_Id = " + key.toText());
        return S_OK;
    }
    HRESULT GetErrorCount(long*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(long, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT CanEdit() override { return E_NOTIMPL; }
    HRESULT CanDelete() override { return E_NOTIMPL; }
    HRESULT SetUseTransaction(long) override { return E_NOTIMPL; }
    HRESULT SetLockWhileEditing(long) override { return E_NOTIMPL; }
    HRESULT SetCheckRights(long) override { return E_NOTIMPL; }
    HRESULT SetCallerValue(long) override { return E_NOTIMPL; }
    HRESULT GetCallerValue(long*) override { return E_NOTIMPL; }

    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    // Changes the row whose key Load stored, so Load has to come first: with an empty key the
    // UPDATE would lack its value.
    HRESULT Edit(IUnknown* owner, IFlgInstance* instance) override
    {
        script->calls.push_back(std::string("Edit ") + (owner ? "owner" : "0") + (instance ? " instance" : ""));
        // The appended " (2)" makes a requery visible: "Etykiety" comes back as "Etykiety (2)".
        if (SUCCEEDED(script->editResult))
            script->connection->executeNoRecords("UPDATE wy_Wzorzec SET wzw_Nazwa = wzw_Nazwa || ' (2)' WHERE wzw_Id = " +
                                                 key_);
        return script->editResult;
    }
    HRESULT Delete(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Print(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }

    // Claims error info for any interface, so a caller that asks first will go on to read the text
    // set by reportError.
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    std::string key_;
};

// Plays the list container for the dialog. Built by default it has no connection and no instance,
// which the test without a connection uses as it is.
class TestContainer : public CRTemplatesHost {
public:
    ConnectionPtr connection;
    com::ComPtr<IFlgInstance> instance;
    bool exportResult = true;
    // The name and type of the template an add puts in; no name: the add fails.
    std::string added;
    int addedType = 1;

    ConnectionPtr GetConnection() override { return connection; }
    com::ComPtr<IFlgInstance> GetInstance() override { return instance; }
    bool ExportCRDefs() override { return exportResult; }
    bool AddCRTemplate() override
    {
        if (added.empty())
            return false;
        // The id is always 40, above the seeded 7, 9 and 12, so the added row has the highest id
        // in the test that adds one. The name goes into the SQL as it stands and must not contain
        // a quote.
        connection->executeNoRecords("INSERT INTO wy_Wzorzec VALUES (40, " + std::to_string(addedType) + ", '" + added +
                                      "', NULL)");
        return true;
    }
};

class CRTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = db_.connect();
        // The tables have to exist before the rows below can go in.
        sql::applyScripts(*connection_, sql::officeScripts());
        // Type 1 owns templates 7 and 12, type 2 owns 9, and type 3 has none. Names and ids sort
        // differently in type 1, so a test can tell which order the list uses.
        connection_->executeNoRecords(
            "INSERT INTO wy_Typ VALUES (1, '(CR) Grid.Kontrahenci'), (2, '(CR) Grid.Towary'), (3, '(CR) Grid.Puste');"
            "INSERT INTO wy_Wzorzec VALUES (7, 1, 'Lista kontrahentów', NULL), (12, 1, 'Etykiety', NULL),"
            " (9, 2, 'Cennik', NULL);");
        instance_ = com::makeObject<testing::TestHost>();
        container_.connection = connection_;
        container_.instance = instance_.as<IFlgInstance>();
        componentScript_.connection = connection_;
        // Points into the fixture, so TearDown clears it before the fixture is destroyed and the
        // pointer would dangle.
        script = &componentScript_;
    }
    void TearDown() override { script = nullptr; }

    // Runs the dialog of the type; `act` works on it while it is up.
    void withDialog(const std::string& type, CRTemplatesHost* host, const std::function<void(CCRTemplatesDlg&)>& act)
    {
        CCRTemplatesDlg dialog(type, type, host, nullptr);
        // DoModal blocks in its own event loop, so the work is queued beforehand and runs once
        // that loop turns. A failed ASSERT in `act` leaves just that function; EndDialog still
        // follows and the test cannot hang on it.
        QTimer::singleShot(0, [&] {
            act(dialog);
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    // Returns the names in display order, so comparing them checks the sorting as well.
    static Names names(const CCRTemplatesDlg& dialog)
    {
        Names shown;
        for (int row = 0; row < dialog.TemplateCount(); ++row)
            shown.push_back(dialog.TemplateName(row));
        return shown;
    }
    // Turns "nothing selected" into -1, which no seeded template has as its id.
    static long selected(const CCRTemplatesDlg& dialog)
    {
        long id = -1;
        return dialog.SelectedId(id) ? id : -1;
    }
    // Answers the next message box with the button of the id.
    static void answerNextMessageBox(int id)
    {
        // Call this before the action that asks: the box blocks its caller, and the timer fires
        // inside the box's own event loop.
        QTimer::singleShot(0, [id] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle().toStdString(), "Uwaga");
            // Buttons are matched by control id, not by caption. If none has the id, the box stays
            // open and the test waits.
            for (QAbstractButton* button : box->buttons())
                if (qx::ui::controlId(button) == id)
                    button->click();
        });
    }
    std::string stored(long id)
    {
        // Reads the table itself, past the dialog's list; "(brak)" stands for a row that is gone.
        auto rows = connection_->execute("SELECT wzw_Nazwa FROM wy_Wzorzec WHERE wzw_Id = " + std::to_string(id));
        return rows->eof() ? std::string("(brak)") : rows->fields()[0L].value().toText();
    }

    // Members are destroyed in reverse order, so the database goes last, after everything that may
    // still hold the connection.
    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
    com::ComPtr<com::ComObject<testing::TestHost>> instance_;
    TestContainer container_;
    ComponentScript componentScript_;
    com::ClassRegistration registration_ = com::registerClass<TemplateComponent>();
};

TEST_F(CRTemplates, ListsTheTemplatesOfTheTypeWhateverItsCase)
{
    // The stored name is "(CR) Grid.Kontrahenci"; the dialog shows the caller's spelling but finds
    // the same templates.
    withDialog("(cr) grid.KONTRAHENCI", &container_, [&](CCRTemplatesDlg& d) {
        EXPECT_EQ(qx::ui::windowText(d.item(IDC_CR_TYPE)), "(cr) grid.KONTRAHENCI");
        // By id, "Lista kontrahentów" (7) would come before "Etykiety" (12).
        EXPECT_EQ(names(d), (Names{"Etykiety", "Lista kontrahentów"})) << "by name";
        long id = 0;
        EXPECT_TRUE(d.FindMaxId(id));
        EXPECT_EQ(id, 12);
    });
}

TEST_F(CRTemplates, AQuoteInTheTypeNameIsOnlyText)
{
    // The doubled quote is SQL's way to write one quote inside a literal, so the stored name is
    // "(CR) Grid.O'Neil".
    connection_->executeNoRecords("INSERT INTO wy_Typ VALUES (4, '(CR) Grid.O''Neil');"
                                  "INSERT INTO wy_Wzorzec VALUES (20, 4, 'Z apostrofem', NULL);");
    withDialog("(CR) Grid.O'Neil", &container_,
               [&](CCRTemplatesDlg& d) { EXPECT_EQ(names(d), (Names{"Z apostrofem"})); });
    // Pasted between quotes, this text would read 'x' OR ''='', which is true for every row. An
    // empty list shows that it was compared as a plain name.
    withDialog("x' OR ''='", &container_, [&](CCRTemplatesDlg& d) { EXPECT_EQ(d.TemplateCount(), 0); });
}

TEST_F(CRTemplates, WithoutAConnectionTheTypeShowsAndNoList)
{
    TestContainer unconnected;
    // Covers both ways to have no connection: a host that returns null, and no host at all.
    for (CRTemplatesHost* host : {static_cast<CRTemplatesHost*>(&unconnected), static_cast<CRTemplatesHost*>(nullptr)})
        withDialog("(CR) Grid.Kontrahenci", host, [&](CCRTemplatesDlg& d) {
            EXPECT_EQ(qx::ui::windowText(d.item(IDC_CR_TYPE)), "(CR) Grid.Kontrahenci");
            EXPECT_EQ(d.TemplateCount(), 0);
            long id = 0;
            // False means there is no list to search, and the id is still overwritten, from 0 to
            // -1.
            EXPECT_FALSE(d.FindMaxId(id));
            EXPECT_EQ(id, -1);
            // Every link is harmless without a list.
            d.OnAdd();
            d.OnEdit();
            d.OnDelete();
            EXPECT_TRUE(componentScript_.calls.empty());
        });
}

TEST_F(CRTemplates, AnEmptyTypeAddsAndSelectsTheNewTemplate)
{
    withDialog("(CR) Grid.Puste", &container_, [&](CCRTemplatesDlg& d) {
        EXPECT_EQ(d.TemplateCount(), 0);
        long id = 0;
        // An empty list differs from a missing one: the call succeeds and reports -1.
        EXPECT_TRUE(d.FindMaxId(id));
        EXPECT_EQ(id, -1);
        d.OnEdit();
        d.OnDelete();
        EXPECT_TRUE(componentScript_.calls.empty()) << "nothing is selected";

        // Added behind the dialog's back. It can appear in the list only through the requery after
        // the add.
        connection_->executeNoRecords("INSERT INTO wy_Wzorzec VALUES (3, 3, 'Wcześniejszy', NULL)");
        container_.added = "Nowy";
        container_.addedType = 3;
        // The add runs through the link's notification, as a click sends it.
        NMHDR link{d.item(IDC_CR_ADD), IDC_CR_ADD, static_cast<UINT>(-5071)};
        // The message is sent, not posted, so the handler has finished when the list is read
        // below.
        qx::ui::sendMessage(&d, WM_NOTIFY, IDC_CR_ADD, qx::ui::toLParam(&link));
        EXPECT_EQ(names(d), (Names{"Nowy", "Wcześniejszy"}));
        // The new row is selected although "Wcześniejszy" is in the list too: 40 is the higher id,
        // against 3.
        EXPECT_EQ(selected(d), 40);
    });
}

TEST_F(CRTemplates, AFailedAddChangesNothing)
{
    withDialog("(CR) Grid.Kontrahenci", &container_, [&](CCRTemplatesDlg& d) {
        d.SelectId(7);
        // A marker row: if the dialog requeried after the failed add, "Obcy" would show up in the
        // list. The add fails because `added` is empty.
        connection_->executeNoRecords("INSERT INTO wy_Wzorzec VALUES (50, 1, 'Obcy', NULL)");
        d.OnAdd();
        EXPECT_EQ(names(d), (Names{"Etykiety", "Lista kontrahentów"})) << "no requery";
        EXPECT_EQ(selected(d), 7);
    });
}

TEST_F(CRTemplates, EditGoesToTheComponentAndRequeriesOnSuccessOnly)
{
    withDialog("(CR) Grid.Kontrahenci", &container_, [&](CCRTemplatesDlg& d) {
        d.SelectId(12);
        d.OnEdit();
        // The component is loaded with the selected key first and then edited, with an instance
        // but without an owner.
        EXPECT_EQ(componentScript_.calls, (Names{"Load 12 factory", "Edit 0 instance"}));
        EXPECT_EQ(names(d), (Names{"Etykiety (2)", "Lista kontrahentów"}));
        // The requery rebuilds the list, yet the selection stays on the edited template.
        EXPECT_EQ(selected(d), 12);

        componentScript_.editResult = E_ABORT;
        // Changes row 7 directly, so that a requery after the aborted edit would be noticed by the
        // new name.
        connection_->executeNoRecords("UPDATE wy_Wzorzec SET wzw_Nazwa = 'Zmieniony' WHERE wzw_Id = 7");
        d.OnEdit();
        EXPECT_EQ(names(d), (Names{"Etykiety (2)", "Lista kontrahentów"})) << "a failed edit requeries nothing";
    });
}

TEST_F(CRTemplates, DeleteAsksFirstAndShowsTheComponentsFailure)
{
    withDialog("(CR) Grid.Kontrahenci", &container_, [&](CCRTemplatesDlg& d) {
        d.SelectId(7);
        // Queued before OnDelete, which does not return until the question is answered.
        answerNextMessageBox(IDNO);
        d.OnDelete();
        // After a "No" the component is not even loaded.
        EXPECT_TRUE(componentScript_.calls.empty());
        EXPECT_EQ(names(d).size(), 2u);

        componentScript_.deleteResult = E_FAIL;
        answerNextMessageBox(IDYES);
        d.OnDelete();
        EXPECT_EQ(componentScript_.calls, (Names{"Load 7 factory", "Delete 7"}));
        // The failure reaches the user as a single tip from the instance, carrying the component's
        // own text, and the row stays in the table.
        ASSERT_EQ(instance_->tips.size(), 1u);
        EXPECT_EQ(instance_->tips[0].title, "Quillon QX");
        EXPECT_EQ(instance_->tips[0].text, "Wzorzec jest w użyciu.");
        EXPECT_EQ(stored(7), "Lista kontrahentów");

        componentScript_.deleteResult = S_OK;
        answerNextMessageBox(IDYES);
        d.OnDelete();
        // Checks the table and then the list: the row is really gone, and the dialog has
        // requeried.
        EXPECT_EQ(stored(7), "(brak)");
        EXPECT_EQ(names(d), (Names{"Etykiety"}));
    });
}

// A dialog whose template list comes back unread.
class UnreadListDialog : public CCRTemplatesDlg {
public:
    using CCRTemplatesDlg::CCRTemplatesDlg;

protected:
    // The recordset is created but not opened, so ShowList has nothing it can read.
    void OnLoadData(CFlgDataExchange&) override { ShowList(ado::Recordset::create()); }
};

// qInstallMessageHandler takes a plain function pointer, so the handler cannot capture the test's
// vector and reaches it through this global.
std::vector<std::string>* warnings = nullptr;

TEST_F(CRTemplates, AListThatCannotBeShownGoesToTheLogWithoutAMessage)
{
    std::vector<std::string> logged;
    warnings = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && warnings)
            warnings->push_back(text.toStdString());
    });
    // Built here because withDialog creates a CCRTemplatesDlg, not this subclass.
    UnreadListDialog dialog("(CR) Grid.Kontrahenci", "(CR) Grid.Kontrahenci", &container_, nullptr);
    QTimer::singleShot(0, [&] {
        // Looks at the balloons open while the dialog is up; one with this title would mean the
        // failure was shown to the user.
        for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
            EXPECT_NE(balloon->Title(), "Wydruki CR") << balloon->Content();
        EXPECT_EQ(dialog.TemplateCount(), 0);
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Restored before `warnings` is cleared and `logged` goes out of scope, so no later message
    // reaches the test's vector.
    qInstallMessageHandler(previous);
    warnings = nullptr;
    // The log has to name the template type, so that the entry tells which list failed.
    const bool told = std::any_of(logged.begin(), logged.end(), [](const std::string& text) {
        return text.find("(CR) Grid.Kontrahenci") != std::string::npos;
    });
    EXPECT_TRUE(told);
}

TEST_F(CRTemplates, AFailedExportShowsABalloonAndASuccessfulOneNothing)
{
    const auto balloons = [](const std::string& title) {
        int count = 0;
        for (CBalloonHelp* balloon : CBalloonHelp::OpenBalloons())
            if (balloon->Title() == title && balloon->Content() == "Tworzenie pliku ttx zakończone niepowodzeniem")
                ++count;
        return count;
    };
    withDialog("(CR) Grid.Kontrahenci", &container_, [&](CCRTemplatesDlg& d) {
        // Compares with the count taken beforehand, so balloons that are already open do not
        // matter: the successful export must leave it unchanged and the failed one raise it by
        // one.
        const int before = balloons("Wydruki CR");
        d.OnExport();
        EXPECT_EQ(balloons("Wydruki CR"), before);
        container_.exportResult = false;
        d.OnExport();
        EXPECT_EQ(balloons("Wydruki CR"), before + 1);
    });
}

} // namespace
} // namespace qx::controls
