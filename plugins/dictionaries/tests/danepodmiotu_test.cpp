// The office's company data: the checks before saving, the getters, and the rule of one primary
// number per kind as numbers are added, changed and removed.

#include "dellora_test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace qx::dellora::testing {
namespace {

using qx::com::Bstr;
using qx::com::Variant;

// Company data whose phone dialog answers from a queue of entries (an empty queue cancels).
class ScriptedCompany : public CCoQvDanePodmiotu {
public:
    // The entry is recorded before any answer is looked at, so a cancelled dialog leaves its trace
    // too. On IDOK only the five fields below are copied back; other flags, such as phonesExist,
    // stay as the caller set them.
    int RunPhoneDialog(PhoneEntry& entry) override
    {
        seen.push_back(entry);
        if (answers.empty()) return IDCANCEL;
        const PhoneEntry answer = answers.front();
        answers.pop_front();
        entry.fax = answer.fax;
        entry.primary = answer.primary;
        entry.kind = answer.kind;
        entry.name = answer.name;
        entry.number = answer.number;
        return IDOK;
    }
    std::deque<PhoneEntry> answers;
    // Copies of the entries as the dialog received them, before an answer overwrote anything;
    // seen.back() belongs to the latest dialog.
    std::vector<PhoneEntry> seen;
};

// The two flags after `primary` only fill their places, since RunPhoneDialog does not copy them
// from an answer.
PhoneEntry phone(const char* number, bool primary = false) { return {false, primary, true, true, 1, "", number}; }
PhoneEntry fax(const char* number, bool primary = false) { return {true, primary, true, true, 1, "", number}; }

class CompanyDataTest : public ::testing::Test {
protected:
    // Makes a new object on record 1 and opens it for editing, so errors or rows held by an
    // earlier object do not carry over. The caller closes the edit.
    qx::com::ComPtr<qx::com::ComObject<ScriptedCompany>> edit()
    {
        auto company = qx::com::makeObject<ScriptedCompany>();
        EXPECT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
        EXPECT_EQ(company->Edit(), S_OK);
        return company;
    }
    // "number*" for a primary number, telephones first, in the order of the rows.
    static std::string numbers(CCoQvDanePodmiotu& company)
    {
        std::string phones;
        std::string faxes;
        // The clone has a cursor of its own, so walking it does not move the row the company's own
        // set stands on.
        const auto rows = company.Rows(kTelefony)->clone();
        for (; !rows->eof(); rows->moveNext()) {
            // A true VT_BOOL is -1, not 1, hence the comparison with zero.
            const bool isFax = rows->fields()["qtel_Faks"].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
            const bool primary = rows->fields()["qtel_Podstawowy"].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
            (isFax ? faxes : phones) += rows->fields()["qtel_Numer"].value().toText() + (primary ? "*" : "") + " ";
        }
        return "tel: " + phones + "| faks: " + faxes;
    }
    // Queues one answer for the one dialog that DodajTelefonUI should open. An answer left unused
    // would be given to the next dialog and shift all later steps.
    static long add(ScriptedCompany& company, const PhoneEntry& entry)
    {
        company.answers.push_back(entry);
        long id = 0;
        EXPECT_EQ(company.DodajTelefonUI(&id), S_OK);
        return id;
    }

    // Built anew for each test. As a fixture member it outlives the company objects, which are
    // locals of the test bodies.
    OfficeFixture db;
};

TEST_F(CompanyDataTest, TaxNumberAndTheFullAddressWhenRequired)
{
    // `errors` is compared whole with the recorded texts joined by " | ", so one unexpected error
    // fails the case; an empty text means none.
    struct Case {
        const char* nip;
        bool required;
        const char* code;
        const char* errors;
        const char* regon = "";
        const char* street = "Długa";
    };
    // A NIP needs ten digits once the dashes or the "pl" prefix are set aside: 12345678901 has
    // eleven and is refused. The check digit is not tested here: for 123456789 the weighted sum is
    // 230, which leaves 10 modulo 11, yet 1234567890 passes.
    const Case cases[] = {
        {"", false, "", "NIP nie może być pusty."},
        {"abcdefghij", false, "", "Podany NIP nie jest prawidłowy."},
        {"12345678901", false, "", "Podany NIP nie jest prawidłowy."},
        {"123-456-78-90", false, "", ""},
        {"pl 1234567890", false, "", ""},
        {"1234567890", true, "12345", "Podany kod pocztowy nie jest prawidłowy."},
        {"1234567890", true, "12-345", ""},
        // REGON is the office's to give: a number that fails its check, or of 14 digits, is taken.
        {"1234567890", false, "", "", "610188201"},
        {"1234567890", false, "", "", "610188202"},
        {"1234567890", false, "", "", "12345678512347"},
        {"1234567890", true, "12-345", "", "61018820100000"},
        // Only an empty text is missing; blanks are the office's to write.
        {"1234567890", true, "12-345", "", "", "  "},
        {"1234567890", true, "12-345", "Należy podać nazwę ulicy.", "", ""},
    };
    for (const Case& c : cases) {
        auto company = edit();
        company->UstawWymagane(c.required ? 1 : 0);
        const auto rows = company->Rows(kDanePodmiotu);
        rows->fields()["qpd_LicNIP"].setValue(c.nip);
        // The name, town and voivodeship are filled alike in every case, so that an error can only
        // come from the fields the case varies.
        rows->fields()["qpd_NazwaFirmy"].setValue("Biuro Rachunkowe Łan");
        rows->fields()["qpd_Ulica"].setValue(c.street);
        rows->fields()["qpd_Kod"].setValue(c.code);
        rows->fields()["qpd_Miejscowosc"].setValue("Łódź");
        rows->fields()["qpd_IdWojewodztwo"].setValue(std::int32_t{5});
        rows->fields()["qpd_Regon"].setValue(c.regon);
        rows->update();
        company->Validate();
        EXPECT_EQ(errorTexts(*company), c.errors) << c.nip << " " << c.code << " " << c.regon;
        company->EndEdit();
    }
}

TEST_F(CompanyDataTest, OneNumberOfEachKindStaysPrimary)
{
    auto company = edit();
    const long first = add(*company, phone("111", false));
    EXPECT_EQ(numbers(*company), "tel: 111* | faks: ") << "the first of a kind is primary whatever was asked";
    EXPECT_FALSE(company->seen.back().phonesExist);
    const long second = add(*company, phone("222", true));
    EXPECT_EQ(numbers(*company), "tel: 111 222* | faks: ");
    add(*company, fax("900"));
    add(*company, phone("333"));
    EXPECT_EQ(numbers(*company), "tel: 111 222* 333 | faks: 900* ") << "a fax leaves the telephones alone";

    // The telephones are now 111, 222* and 333. The primary 222 is refused while others of its
    // kind remain; 111 carries no mark and may go.
    EXPECT_EQ(company->UsunTelefon(second), kPrimaryPhoneKept);
    EXPECT_EQ(company->UsunTelefon(first), S_OK);
    // This renames the row of 222, as 111 itself has just been removed. From here on `second` is
    // the id of the number 111-first.
    company->answers.push_back(phone("111-first", true));
    EXPECT_EQ(company->EdytujTelefonUI(second), S_OK);
    EXPECT_EQ(numbers(*company), "tel: 111-first* 333 | faks: 900* ");
    company->answers.push_back(fax("333", true));
    // The id of 333 was not kept when it was added, so it is looked up by the number; 0 means it
    // was not found.
    const long third = [&] {
        const auto rows = company->Rows(kTelefony)->clone();
        for (; !rows->eof(); rows->moveNext())
            if (rows->fields()["qtel_Numer"].value().toText() == "333") return rows->fields()["qtel_Id"].value().converted(VT_I4).get<VT_I4>();
        return 0;
    }();
    EXPECT_EQ(company->EdytujTelefonUI(third), S_OK);
    EXPECT_EQ(numbers(*company), "tel: 111-first* | faks: 900 333* ") << "a number made primary takes over its new kind";
    // The row takes the dialog's answer as it stands; the dialog is told of every number, the
    // edited one included.
    company->answers.push_back(phone("111-first", false));
    // Unlike adding, editing does not force the mark: the only telephone left may lose it, and the
    // kind then has no primary number until the next edit restores it.
    EXPECT_EQ(company->EdytujTelefonUI(second), S_OK);
    EXPECT_TRUE(company->seen.back().phonesExist);
    EXPECT_EQ(numbers(*company), "tel: 111-first | faks: 900 333* ");
    company->answers.push_back(phone("111-first", true));
    EXPECT_EQ(company->EdytujTelefonUI(second), S_OK);
    // The queue is empty from here on, so the two results differ by the id alone: an unknown one
    // fails, a known one reaches the dialog and is cancelled.
    EXPECT_EQ(company->EdytujTelefonUI(12345), E_FAIL);
    EXPECT_EQ(company->EdytujTelefonUI(third), S_FALSE) << "cancelled";

    ASSERT_EQ(company->Save(), S_OK);
    // The missing 111 shows that the removal reached the table as well as the edits.
    EXPECT_EQ(db.value("SELECT string_agg(qtel_Numer || ':' || qtel_TypObiektu, ',' ORDER BY qtel_Numer) FROM qtel__Ewid"),
              "111-first:905,333:905,900:905");
}

// A text the record refuses is named by its field, a number's too, which no control of the company
// data's own dialog shows.
TEST_F(CompanyDataTest, ARefusedTextNamesItsField)
{
    // The length is given because a plain C string would end at the NUL and leave "12". The space
    // after \0 ends the escape; without it \034 would be read as a single character.
    const std::string nul("12\0 34", 6);
    const struct {
        const char* what;
        int set;
        const char* column;
        const char* message;
    } cases[] = {
        {"the street", kDanePodmiotu, "qpd_Ulica", "Tekst w polu „Ulica” zawiera niedozwolony znak NUL (o kodzie 0)."},
        {"a telephone's number", kTelefony, "qtel_Numer",
         "Tekst w polu „Numer” zawiera niedozwolony znak NUL (o kodzie 0)."},
    };
    for (const auto& c : cases) {
        auto company = edit();
        // Gives the set of telephones a row for the second case to spoil.
        add(*company, phone("111"));
        const auto rows = company->Rows(c.set);
        rows->moveFirst();
        rows->fields()[c.column].setValue(nul);
        rows->update();
        EXPECT_NE(company->Save(), S_OK) << c.what;
        // Read straight after Save, because error information is kept per thread and a later call
        // could replace it. If there is none, `why` stays empty and the search below fails the
        // test.
        const auto info = qx::com::takeErrorInfo();
        Bstr why;
        if (info) info->GetDescription(&why);
        EXPECT_NE(why.str().find(c.message), std::string::npos) << c.what << ": " << why.str();
        company->EndEdit();
    }
}

TEST_F(CompanyDataTest, GettersAnswerFromTheRecord)
{
    // The fax shares the object id 1 with the company and differs only in its owner type, 901
    // against 905, so a getter that matched the id alone would return it.
    db.exec("UPDATE qpd__Podmiot SET qpd_NazwaFirmy = 'Biuro Łan', qpd_Ulica = 'Długa', qpd_NrDomu = '5',"
            " qpd_NrLokalu = '12', qpd_IdWojewodztwo = 6 WHERE qpd_Id = 1;"
            "INSERT INTO qtel__Ewid (qtel_Id, qtel_TypObiektu, qtel_IdObiektu, qtel_Faks, qtel_Numer) VALUES"
            " (1, 905, 1, false, '12 345 67 89'), (2, 905, 1, false, '600 100 200'), (3, 901, 1, true, '99 999 99 99');");
    auto company = qx::com::makeObject<ScriptedCompany>();
    ASSERT_EQ(company->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    Bstr text;
    EXPECT_EQ(company->Adres(&text), S_OK);
    EXPECT_EQ(text.str(), "Długa 5/12");
    EXPECT_EQ(company->Wojewodztwo(&text), S_OK);
    EXPECT_EQ(text.str(), "małopolskie");
    EXPECT_EQ(company->Telefon(&text), S_OK);
    EXPECT_EQ(text.str(), "12 345 67 89") << "no primary number: the first";
    // Filled beforehand, so that the test can tell an output left alone from one set to an empty
    // text.
    Bstr untouched("bez zmian");
    EXPECT_EQ(company->Faks(&untouched), S_FALSE) << "another owner's fax is not the office's";
    EXPECT_EQ(untouched.str(), "bez zmian");
    EXPECT_EQ(company->NIP(nullptr), E_INVALIDARG);

    db.exec("UPDATE qpd__Podmiot SET qpd_IdWojewodztwo = NULL;");
    // A second object is loaded because the first one read its record before the voivodeship was
    // cleared.
    auto empty = qx::com::makeObject<ScriptedCompany>();
    ASSERT_EQ(empty->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(empty->Wojewodztwo(&untouched), S_FALSE);
}

} // namespace
} // namespace qx::dellora::testing
