// The print-template stand-in on a real database: a template stored through the component,
// chosen by the list's printout type, prints the marked records into a PDF.

#include "controls/testing/testhost.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "platform/com/class_registry.h"
#include "sim/crtemplate/crtemplate.h"
#include "sql/schema.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>

#include <gtest/gtest.h>

#include <regex>

using namespace qx;

namespace {

// The host's data factory: the main connection and new identifiers from the office database.
class Host : public controls::testing::TestHost {
public:
    using TestHost::TestHost;
    // The wrapper is detached into the out parameter, so the caller receives the reference and
    // must release it.
    HRESULT GetDefaultConnection(IDispatch** result) override
    {
        *result = ado::wrapConnection(connection).detach();
        return S_OK;
    }
    // The database function reserves the count identifiers and the query returns the first. The
    // value is converted to a 32-bit integer whatever integer type the column has.
    HRESULT GetNewIdentifier(const char* table, long count, long* first) override
    {
        auto rs = ado::Recordset::create();
        rs->open(std::string("SELECT wynik FROM spIdentyfikator('") + table + "', " + std::to_string(count) + ")", connection);
        *first = rs->fields().item(0L).value().converted(VT_I4).get<VT_I4>();
        return S_OK;
    }
};

std::shared_ptr<ado::Recordset> Clients(const std::shared_ptr<ado::Connection>& connection)
{
    // The keys 1, 2 and 3 let a test mark 1 and 3 and leave a gap in the middle. The first column
    // is the key, because the component compares the marked identifiers with the first field.
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->open("SELECT * FROM (VALUES (1, 'Biuro Kowalski', 120.50::numeric(19,4)), (2, 'Piekarnia Żak', 80::numeric(19,4)), "
             "(3, 'Apteka Pod Orłem', 15.25::numeric(19,4))) AS k(kh_Id, kh_Nazwa, kh_Saldo)",
             connection, ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

// The office tables of printout types and templates, nothing else.
void CreateTemplateTables(ado::Connection& connection)
{
    std::vector<sql::SchemaScript> scripts = sql::officeScripts();
    // The predicate picks the scripts to drop: one goes only when neither name fragment is found
    // in it. Those that stay keep their order from officeScripts(), which is the order they are
    // applied in.
    std::erase_if(scripts, [](const sql::SchemaScript& s) {
        return s.name.find("identyfikatory") == std::string::npos && s.name.find("010_wydruki") == std::string::npos;
    });
    sql::applyScripts(connection, scripts);
}

// Stores a template of the list's printout type through the component; its identifier.
long StoreTemplate(Host& host, const std::string& name, std::vector<sim::TemplateField> fields)
{
    // The class must already be registered, because createInstance() finds it by its CLSID. The
    // checks are EXPECT and not ASSERT because ASSERT returns without a value and cannot stand in
    // a function that returns a long.
    com::ComPtr<controls::IPrintTemplate> author;
    EXPECT_TRUE(SUCCEEDED(author.createInstance(controls::CLSID_CRTemplate)));
    author->SetTemplateType(com::Bstr("(CR) Tarvik.Klienci"));
    const auto item = author.as<IFlgItem>();
    EXPECT_EQ(item->New(static_cast<IFlgDataFactory*>(&host), com::Variant(std::int32_t{0})), S_OK);
    // The name and the fields are members of the class and of none of its interfaces, so the test
    // casts down to it. The cast holds only while CLSID_CRTemplate is registered for this very
    // class.
    auto* edited = static_cast<sim::CCoCRTemplate*>(author.get());
    edited->name = name;
    edited->fields = std::move(fields);
    EXPECT_EQ(item->Save(), S_OK);
    return edited->Id();
}

} // namespace

// Checks the text form both ways. Text without the "QX-CR 1" line is refused, and CRLF line ends
// are accepted. A line with just "kh_Id" takes its own name as the heading and the default width
// of 30. The vector is reused, so the last comparison also proves that fields from earlier calls
// do not pile up.
TEST(CRTemplateFile, TextRoundTrip)
{
    const std::vector<sim::TemplateField> fields{{"kh_Nazwa", "Nazwa klienta", 80}, {"kh_Saldo", "Saldo", 30}};
    std::vector<sim::TemplateField> back;
    ASSERT_TRUE(sim::ParseTemplate(sim::TemplateText(fields), back));
    EXPECT_EQ(back, fields);
    EXPECT_FALSE(sim::ParseTemplate("inny plik\nkh_Nazwa", back));
    ASSERT_TRUE(sim::ParseTemplate("QX-CR 1\r\nkh_Id\r\n", back));
    EXPECT_EQ(back, (std::vector<sim::TemplateField>{{"kh_Id", "kh_Id", 30}}));
}

TEST(CRTemplate, StoresAndPrintsTheMarkedRecords)
{
    // Declared before the connection so that it is destroyed after it.
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    CreateTemplateTables(*connection);
    auto host = com::makeObject<Host>(connection);
    const auto registration = com::registerClass<sim::CCoCRTemplate>();

    // The container adds a template of its list's type through the component's own interfaces.
    com::ComPtr<controls::IPrintTemplate> author;
    ASSERT_TRUE(SUCCEEDED(author.createInstance(controls::CLSID_CRTemplate)));
    author->SetTemplateType(com::Bstr("(CR) Tarvik.Klienci"));
    const auto item = author.as<IFlgItem>();
    ASSERT_EQ(item->New(static_cast<IFlgDataFactory*>(host.get()), com::Variant(std::int32_t{0})), S_OK);
    auto* edited = static_cast<sim::CCoCRTemplate*>(author.get());
    // The refused item is then completed and saved again, so a failed Save() must leave it usable.
    EXPECT_EQ(item->Save(), E_FAIL) << "a template without a name or fields is refused";
    edited->name = "Salda klientów";
    // Clients() has no kh_Brak column. The template is still stored, and the printout below must
    // succeed although the rows lack that field.
    edited->fields = {{"kh_Nazwa", "Nazwa klienta", 80}, {"kh_Saldo", "Saldo", 30}, {"kh_Brak", "Brak", 20}};
    ASSERT_EQ(item->Save(), S_OK);
    auto rows = ado::Recordset::create();
    rows->open("SELECT wtp_Id FROM wy_Typ WHERE wtp_Nazwa = '(CR) Tarvik.Klienci'", connection);
    ASSERT_FALSE(rows->eof());
    const long typeId = rows->fields().item(0L).value().converted(VT_I4).get<VT_I4>();

    // "Drukuj CR": the same calls the container makes, then the printout into a PDF.
    com::ComPtr<controls::IPrintTemplate> printer;
    ASSERT_TRUE(SUCCEEDED(printer.createInstance(controls::CLSID_CRTemplate)));
    ASSERT_EQ(printer->SetDataFactory(host.get()), S_OK);
    // Just one template of this type is stored, so it must be taken without asking; nothing in
    // this test would answer a dialog.
    ASSERT_EQ(printer->SelectTemplate(typeId, "WydrukUzytkownika", ""), S_OK);
    ASSERT_EQ(printer->SetParameter("Podtytul", com::Variant("zaznaczeni")), S_OK);
    ASSERT_EQ(printer->SetParameter("Tytul", com::Variant("Salda {klientów}")), S_OK);
    // Each "Id" call adds a record to the marked ones. If the second call replaced the first, only
    // record 3 would be printed.
    for (std::int32_t id : {1, 3})
        ASSERT_EQ(printer->SetParameter("Id", com::Variant(id)), S_OK);
    ASSERT_EQ(printer->SetData(ado::wrapRecordset(Clients(connection)).get()), S_OK);
    auto* component = static_cast<sim::CCoCRTemplate*>(printer.get());
    EXPECT_EQ(component->name, "Salda klientów");
    std::vector<std::int32_t> printed;
    for (const auto marked = component->RowsToPrint(); !marked->eof(); marked->moveNext())
        printed.push_back(marked->fields().item(0L).value().converted(VT_I4).get<VT_I4>());
    EXPECT_EQ(printed, (std::vector<std::int32_t>{1, 3})) << "only the marked records";
    base::TempFile pdf(".pdf");
    ASSERT_EQ(component->PrintToPdf(pdf.path().string()), 0);
    // A missing file becomes an empty string, so it fails the signature check below instead of
    // throwing.
    const std::string bytes = base::readFileIfExists(pdf.path()).value_or("");
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // Counts the page objects. The character after "Page" must not be an "s", which leaves out the
    // "/Type /Pages" node of the page tree: "/Type /Page" followed by a line break counts, "/Type
    // /Pages" does not.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 1);

    // A parameter name the component does not know is an error and is not silently ignored.
    EXPECT_EQ(printer->SetParameter("Kolor", com::Variant("czerwony")), E_FAIL);
    EXPECT_EQ(printer->SelectTemplate(typeId + 100, "WydrukUzytkownika", ""), E_FAIL) << "a type without templates";

    // Deleting through the item removes the row.
    ASSERT_EQ(item->Delete(static_cast<IFlgDataFactory*>(host.get()), com::Variant(static_cast<std::int32_t>(edited->Id()))), S_OK);
    rows = ado::Recordset::create();
    rows->open("SELECT count(*) FROM wy_Wzorzec", connection);
    EXPECT_EQ(rows->fields().item(0L).value().converted(VT_I4).get<VT_I4>(), 0);
}

// With several templates the user picks one; closing the choice prints nothing and is no failure,
// so the list does not tell him the printout failed.
TEST(CRTemplate, ClosingTheChoiceOfTemplatesIsNoFailure)
{
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    CreateTemplateTables(*connection);
    auto host = com::makeObject<Host>(connection);
    const auto registration = com::registerClass<sim::CCoCRTemplate>();
    StoreTemplate(*host, "Nazwy", {{"kh_Nazwa", "Nazwa klienta", 80}});
    StoreTemplate(*host, "Salda", {{"kh_Nazwa", "Nazwa klienta", 80}, {"kh_Saldo", "Saldo", 30}});
    auto rows = ado::Recordset::create();
    rows->open("SELECT wtp_Id FROM wy_Typ WHERE wtp_Nazwa = '(CR) Tarvik.Klienci'", connection);
    const long typeId = rows->fields().item(0L).value().converted(VT_I4).get<VT_I4>();

    com::ComPtr<controls::IPrintTemplate> printer;
    ASSERT_TRUE(SUCCEEDED(printer.createInstance(controls::CLSID_CRTemplate)));
    ASSERT_EQ(printer->SetDataFactory(host.get()), S_OK);
    bool asked = false;
    // Queued before SelectTemplate(), which blocks in the dialog's own event loop; that loop runs
    // the timer and the handler closes the dialog. Queued after the call, it would never get its
    // turn. The flag stays false if no visible input dialog was found, so the test can tell a
    // closed choice from one never offered.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* choice = qobject_cast<QInputDialog*>(window); choice && choice->isVisible()) {
                asked = true;
                choice->reject();
            }
    });
    EXPECT_EQ(printer->SelectTemplate(typeId, "WydrukUzytkownika", ""), S_FALSE);
    EXPECT_TRUE(asked) << "two templates: the user chooses";
    ASSERT_EQ(printer->SetData(ado::wrapRecordset(Clients(connection)).get()), S_OK);
    // The cancelled choice is remembered between the calls: Print() answers S_FALSE as well,
    // although rows were supplied in the meantime.
    EXPECT_EQ(printer->Print(), S_FALSE);
    // Starts at -1 so that a call which leaves the count unset cannot pass for zero errors.
    long errors = -1;
    printer.as<IFlgItem>()->GetErrorCount(&errors);
    EXPECT_EQ(errors, 0);
}

// The marked records are found by the list's key whatever its name: a name with a blank as well.
TEST(CRTemplate, MarkedRecordsAreFoundByAKeyOfAnyName)
{
    // The recordset is built in memory without a connection, so its fields must be appended before
    // it is opened.
    auto rows = ado::Recordset::create();
    rows->fields().append("Numer klienta", ado::adInteger);
    rows->fields().append("kh_Nazwa", ado::adVarChar, 100);
    rows->open();
    for (std::int32_t id : {4, 5, 6}) {
        rows->addNew();
        rows->fields()[0L].setValue(com::Variant(id));
        rows->fields()[1L].setValue(com::Variant(std::string("Klient ") + std::to_string(id)));
        rows->update();
    }
    // Adding rows leaves the cursor on the last one, so it goes back to the start before the rows
    // are handed over.
    rows->moveFirst();
    auto component = com::makeObject<sim::CCoCRTemplate>();
    // The rows come before the marks here and after them in the printing test, so RowsToPrint()
    // must work with either order.
    ASSERT_EQ(component->SetData(ado::wrapRecordset(rows).get()), S_OK);
    for (std::int32_t id : {4, 6})
        ASSERT_EQ(component->SetParameter("Id", com::Variant(id)), S_OK);
    std::vector<std::int32_t> printed;
    for (const auto marked = component->RowsToPrint(); !marked->eof(); marked->moveNext())
        printed.push_back(marked->fields().item(0L).value().converted(VT_I4).get<VT_I4>());
    EXPECT_EQ(printed, (std::vector<std::int32_t>{4, 6}));
}

