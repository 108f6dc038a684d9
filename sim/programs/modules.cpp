// The modules of the stand-in programs, each working on the open company's database.

#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "sim/companydb/statements.h"
#include "sim/programs/printout.h"
#include "sim/programs/programstate.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace qx::sim {

using namespace entara;
using com::OleDateTime;
using com::Variant;

namespace {

using ConnectionPtr = std::shared_ptr<ado::Connection>;

// Gives a newly made module out as a plain IUnknown, the form in which makeModule and the ZUS
// methods return their objects; the caller then queries it for the interface it wants.
template <class T>
com::ComPtr<IUnknown> unknownOf(com::ComPtr<com::ComObject<T>> object)
{
    return com::ComPtr<IUnknown>(object->identity());
}

// DATE is a typedef of double, so the wrap in OleDateTime is what marks the value as a date when
// it is bound to a statement.
Variant dateValue(DATE date) { return Variant(OleDateTime(date)); }

// The month as "MM.YYYY": 5 March 2024 gives "03.2024". Titles, export file names and error texts
// use it, so a change here also renames the files.
std::string monthText(DATE date)
{
    const OleDateTime value(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%04d", value.month(), value.year());
    return text;
}

// The day as "DD.MM.YYYY": 5 March 2024 gives "05.03.2024".
std::string dayText(DATE date)
{
    const OleDateTime value(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", value.day(), value.month(), value.year());
    return text;
}

// A text as a part of a file's name in a folder: no separators, no control characters, no "..".
std::string fileNameOf(std::string text)
{
    // The cast matters where char is signed: bytes of UTF-8 letters would count as negative, fall
    // below 0x20 and turn into "_". With it, "a/b" becomes "a_b" and Polish letters stay as they
    // are.
    for (char& c : text)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    // Only a text made of nothing but dots is replaced, so ".." becomes "__" while "..a" is kept.
    // An empty text also gets here and stays empty.
    if (text.find_first_not_of('.') == std::string::npos)
        text.assign(text.size(), '_');
    return text;
}

// Runs a module call, turning exceptions into the module's error information.
template <class Body>
HRESULT moduleCall(REFIID module, Body&& body)
{
    // The body's own HRESULT passes through unchanged, so a body may either throw or return a
    // failure it has already reported. The module's iid goes into the error information, so
    // callers see which interface failed.
    try {
        return body();
    } catch (const std::exception& e) {
        return moduleFailure(e, module);
    }
}

// Both pointers are checked before either is written, so the caller gets both counts or neither.
// Callers return the result directly as their own HRESULT.
HRESULT setCounts(long* done, long* notDone, long doneCount, long notDoneCount)
{
    if (!done || !notDone)
        return E_POINTER;
    *done = doneCount;
    *notDone = notDoneCount;
    return S_OK;
}

// Called after printOf has returned, so a document that failed to print leaves no row. A missing
// limit is stored as NULL: declarations pass only their period as the start, ledger printouts pass
// both days.
void recordPrintout(const ConnectionPtr& company, const std::string& kind, std::optional<DATE> from,
                    std::optional<DATE> to, const std::string& printer, long copies)
{
    runBound(company,
             "INSERT INTO wyd_Wydruk (wy_Rodzaj, wy_Od, wy_Do, wy_Drukarka, wy_Kopie) VALUES (?, ?, ?, ?, ?)",
             {Variant(kind), from ? dateValue(*from) : Variant::null(), to ? dateValue(*to) : Variant::null(),
              Variant(printer), Variant(static_cast<std::int32_t>(copies))});
}

// A document the program did not print: the program, the document and the cause, for the office's
// run and its log.
base::Error notPrinted(const ProgramState& state, const std::string& title, HRESULT hr, const std::string& cause)
{
    // Returns the error instead of throwing it, so the caller writes the throw and can choose the
    // HRESULT: the printer's own code in printOf, E_FAIL for a declaration not yet calculated.
    return base::Error(hr, "Program " + std::string(state.kind->name) + " nie wydrukował dokumentu " +
                               base::inQuotes(title) + ": " + cause + ".");
}

// Prints, and rewords a base::Error so that it names the program and the title while keeping its
// HRESULT. Other exceptions pass on as they are to the moduleCall around the caller.
void printOf(const ProgramState& state, const std::string& title, const std::vector<std::string>& lines,
             const std::string& printer, long copies, const std::string& fileName)
{
    try {
        printDocument(title, lines, printer, copies, fileName);
    } catch (const base::Error& e) {
        throw notPrinted(state, title, e.hr(), e.what());
    }
}

// Tax declarations: a calculation writes the declaration of the code and month, on a form in force
// in that month; a printout prints the declarations calculated.
class CDeklaracjeQX : public com::Implements<com::SupportsErrorInfo<IDeklaracjeQX>, IDeklaracjeQX> {
public:
    // The state is shared with the program's other modules. Each call asks it for the company anew
    // instead of keeping the connection here.
    explicit CDeklaracjeQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT Nalicz(const char* code, DATE period, long* done, long* notDone) override
    {
        // Two steps: find a form of this code in force in the period, then write the declaration.
        // A null code is looked up as an empty one. If no form fits, the throw comes before the
        // insert, so nothing is stored and the counts stay untouched.
        return moduleCall(IDeklaracjeQX::iid, [&] {
            const std::string form = code ? code : "";
            const auto& company = m_state->company();
            // The period is bound twice, once for each limit. For period 01.03.2024, a form in
            // force from 01.01.2024 with a NULL end matches, and one that ended on 31.12.2023 does
            // not.
            const auto valid = runBound(company,
                                        "SELECT dkf_Wersja FROM dk_Formularz WHERE dkf_Kod = ? AND dkf_Od <= ? "
                                        "AND (dkf_Do IS NULL OR dkf_Do >= ?)",
                                        {Variant(form), dateValue(period), dateValue(period)});
            if (valid->eof())
                throw base::Error(E_INVALIDARG, "Formularz deklaracji " + form + " nie obowiązuje w okresie " +
                                                    monthText(period) + ".");
            // Calculating the same code and period again refreshes the time of calculation instead
            // of adding a second row. The period is stored as the exact date given, and
            // printCalculated looks for that same date, so both calls must pass the same day of
            // the month.
            runBound(company,
                     "INSERT INTO dk_Deklaracja (dk_Kod, dk_Okres) VALUES (?, ?) "
                     "ON CONFLICT (dk_Kod, dk_Okres) DO UPDATE SET dk_Naliczona = now()",
                     {Variant(form), dateValue(period)});
            return setCounts(done, notDone, 1, 0);
        });
    }

    HRESULT Drukuj(const char* code, DATE period, const char* printer, long copies, long* done,
                   long* notDone) override
    {
        return printCalculated("Deklaracja", code, period, printer, copies, done, notDone);
    }

    HRESULT DrukujPrzelewy(const char* code, DATE period, const char* printer, long* done, long* notDone) override
    {
        // The method has no parameter for copies, so one is printed and one is recorded.
        return printCalculated("Polecenie przelewu do deklaracji", code, period, printer, 1, done, notDone);
    }

private:
    // Shared by both printouts of a declaration; they differ only in the kind, which goes into the
    // title, the file name and the recorded row, and in the number of copies.
    HRESULT printCalculated(const std::string& kind, const char* code, DATE period, const char* printer, long copies,
                            long* done, long* notDone)
    {
        return moduleCall(IDeklaracjeQX::iid, [&] {
            const std::string form = code ? code : "";
            const auto& company = m_state->company();
            const auto calculated = runBound(
                company, "SELECT dk_Naliczona FROM dk_Deklaracja WHERE dk_Kod = ? AND dk_Okres = ?",
                {Variant(form), dateValue(period)});
            // For kind "Deklaracja", code "AB" and March 2024 the title is "Deklaracja AB za
            // 03.2024".
            const std::string title = kind + " " + form + " za " + monthText(period);
            // A declaration not printed is counted as such, and says why.
            if (const HRESULT counted = setCounts(done, notDone, 0, 1); FAILED(counted))
                return counted;
            // The counts already say 0 done and 1 not done here, so both this throw and a failure
            // in printOf leave the caller with the right numbers beside the error text.
            if (calculated->eof())
                throw notPrinted(*m_state, title, E_FAIL, "deklaracja nie została naliczona");
            // The database name leads the file name, so the same declaration printed for two
            // companies gets two names. fileNameOf is needed because the code comes from the
            // caller and may hold separators.
            printOf(*m_state, title, {"Baza danych: " + m_state->database, "Użytkownik: " + m_state->user},
                    printer ? printer : "", copies, fileNameOf(m_state->database + " " + title));
            recordPrintout(company, kind + " " + form, period, std::nullopt, printer ? printer : "", copies);
            // Turns the 0 and 1 set above into 1 and 0, once the document is printed and its
            // printout recorded.
            return setCounts(done, notDone, 1, 0);
        });
    }

    std::shared_ptr<ProgramState> m_state;
};

// One ZUS declaration, known only by its row's id. Nothing of the row is kept in the object; each
// method goes to the database, so it works on the row's present contents.
class CDeklaracjaZUSQX : public com::Implements<com::SupportsErrorInfo<IDeklaracjaZUSQX>, IDeklaracjaZUSQX> {
public:
    CDeklaracjaZUSQX(std::shared_ptr<ProgramState> state, std::int32_t id) : m_state(std::move(state)), m_id(id) {}

    // Writes the declaration into the folder as "<database> DRA <MM.YYYY>.kdu", one file per company
    // and month, so that a bulk run's companies share the folder.
    HRESULT Eksportuj(const char* folder) override
    {
        return moduleCall(IDeklaracjaZUSQX::iid, [&] {
            const std::string target = folder ? folder : "";
            // With the error_code overload a path that cannot be examined counts as "not a
            // directory" instead of throwing a filesystem exception, so the caller gets the
            // message below. A null folder ends there too.
            std::error_code error;
            if (!std::filesystem::is_directory(target, error))
                throw base::Error(E_INVALIDARG, "Folder eksportu " + base::quotedPath(target) + " nie istnieje.");
            // The row is read at export time because it may have been deleted since this object
            // was handed out; it also supplies the month for the name and the contents.
            const auto row = runBound(m_state->company(), "SELECT zd_Okres FROM zus_Deklaracja WHERE zd_Id = ?",
                                      {Variant(m_id)});
            if (row->eof())
                throw base::Error(E_FAIL, "Deklaracja ZUS została usunięta.");
            const std::string month = monthText(row->fields()[0L].value().converted(VT_DATE).get<VT_DATE>());
            // Only the built name goes through fileNameOf, since the folder must keep its
            // separators. The extension is added after that.
            const std::string file =
                (std::filesystem::path(target) / (fileNameOf(m_state->database + " DRA " + month) + ".kdu")).string();
            // Exporting the same month again replaces the earlier file. Binary mode keeps the line
            // ends as written on every platform.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KEDU><DRA okres=\"" << month << "\" baza=\""
                << m_state->database << "\"/></KEDU>\n";
            // Closing comes before the check because buffered data may be written only now, and a
            // full disk would show up only here. A file that could not be opened is caught by the
            // same check.
            out.close();
            if (!out)
                throw base::Error(E_FAIL, "Nie można zapisać pliku eksportu " + base::quotedPath(file) + ".");
            // The path is recorded only once the file is complete, so a failed export leaves the
            // earlier value of zd_Eksport in place.
            runBound(m_state->company(), "UPDATE zus_Deklaracja SET zd_Eksport = ? WHERE zd_Id = ?",
                     {Variant(file), Variant(m_id)});
            return S_OK;
        });
    }

    HRESULT Zakoncz() override
    {
        // Sets the flag in the row and nothing else; a second call leaves the same state.
        return moduleCall(IDeklaracjaZUSQX::iid, [&] {
            runBound(m_state->company(), "UPDATE zus_Deklaracja SET zd_Zakonczona = true WHERE zd_Id = ?",
                     {Variant(m_id)});
            return S_OK;
        });
    }

private:
    std::shared_ptr<ProgramState> m_state;
    std::int32_t m_id;
};

// The company's ZUS declarations of a month. Liczba must be called before Pozycja: it stores the
// ids it counted, and Pozycja picks from that list without asking the database.
class CDeklaracjeZUSQX : public com::Implements<com::SupportsErrorInfo<IDeklaracjeZUSQX>, IDeklaracjeZUSQX> {
public:
    explicit CDeklaracjeZUSQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT Liczba(DATE period, Variant* count) override
    {
        if (!count)
            return E_POINTER;
        return moduleCall(IDeklaracjeZUSQX::iid, [&] {
            // Ordering by id gives the declarations the same positions each time they are counted.
            const auto rows = runBound(m_state->company(),
                                       "SELECT zd_Id FROM zus_Deklaracja WHERE zd_Okres = ? ORDER BY zd_Id",
                                       {dateValue(period)});
            // Each count replaces the list, so positions refer to the period counted last. The
            // query ran before this line, so if it throws the former list is still there.
            m_counted.clear();
            for (; !rows->eof(); rows->moveNext())
                m_counted.push_back(rows->fields()[0L].value().converted(VT_I4).get<VT_I4>());
            *count = Variant(static_cast<std::int32_t>(m_counted.size()));
            return S_OK;
        });
    }

    // Inserts the row at once and returns an object for it. The new id is not added to the counted
    // list, so Pozycja reaches the declaration only after another Liczba.
    HRESULT Nowa(DATE period, IUnknown** declaration) override
    {
        if (!declaration)
            return E_POINTER;
        *declaration = nullptr;
        return moduleCall(IDeklaracjeZUSQX::iid, [&] {
            const auto row = runBound(m_state->company(),
                                      "INSERT INTO zus_Deklaracja (zd_Okres) VALUES (?) RETURNING zd_Id",
                                      {dateValue(period)});
            // An INSERT with RETURNING gives exactly one row when it succeeds, so there is no
            // check for an empty result.
            const std::int32_t id = row->fields()[0L].value().converted(VT_I4).get<VT_I4>();
            *declaration = unknownOf(com::makeObject<CDeklaracjaZUSQX>(m_state, id)).detach();
            return S_OK;
        });
    }

    HRESULT Pozycja(const Variant& number, IUnknown** declaration) override
    {
        if (!declaration)
            return E_POINTER;
        *declaration = nullptr;
        return moduleCall(IDeklaracjeZUSQX::iid, [&] {
            // Positions start at 1: with ids 7 and 12 counted, number 2 reads slot 1 and gives the
            // declaration with id 12. Before the first Liczba the list is empty and any number is
            // refused. A value that cannot be converted throws inside moduleCall.
            const std::int32_t index = number.converted(VT_I4).get<VT_I4>();
            if (index < 1 || index > static_cast<std::int32_t>(m_counted.size()))
                throw base::Error(E_INVALIDARG, "Nie ma deklaracji ZUS numer " + std::to_string(index) + ".");
            *declaration = unknownOf(
                com::makeObject<CDeklaracjaZUSQX>(m_state, m_counted[static_cast<std::size_t>(index - 1)])).detach();
            return S_OK;
        });
    }

private:
    std::shared_ptr<ProgramState> m_state;
    // Ids found by the last Liczba, in the order of their positions.
    std::vector<std::int32_t> m_counted;
};

// Ledger printouts. The public methods supply only the kind and the period; they all end in print,
// which prints first and records afterwards.
class CWydrukiKsiegoweQX : public com::Implements<com::SupportsErrorInfo<IWydrukiKsiegoweQX>, IWydrukiKsiegoweQX> {
public:
    explicit CWydrukiKsiegoweQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT EwidencjaVATSprzedazy(long range, DATE from, DATE to, const char* printer, long copies) override
    {
        return ranged("Ewidencja VAT sprzedaży", range, from, to, printer, copies);
    }
    HRESULT EwidencjaVATZakupu(long range, DATE from, DATE to, const char* printer, long copies) override
    {
        return ranged("Ewidencja VAT zakupu", range, from, to, printer, copies);
    }
    HRESULT KsiegaPrzychodow(DATE from, DATE to, const char* printer, long copies) override
    {
        return print("Książka przychodów i rozchodów", from, to, printer, copies);
    }
    HRESULT PodsumowanieVATSprzedazy(DATE from, DATE to, const char* printer, long copies) override
    {
        return print("Podsumowanie ewidencji VAT sprzedaży", from, to, printer, copies);
    }
    HRESULT PodsumowanieVATZakupu(DATE from, DATE to, const char* printer, long copies) override
    {
        return print("Podsumowanie ewidencji VAT zakupu", from, to, printer, copies);
    }
    HRESULT PodsumowanieKsiegi(long year, const char* printer, long copies) override
    {
        // A year becomes its first and last day: 2024 gives 01.01.2024 to 31.12.2024. The file
        // name takes the month of the first day, here "01.2024".
        const int whole = static_cast<int>(year);
        return print("Podsumowanie KPiR", OleDateTime(whole, 1, 1).value(), OleDateTime(whole, 12, 31).value(),
                     printer, copies);
    }

private:
    // -1 is every register of the kind; another range is not kept by the stand-in.
    HRESULT ranged(const std::string& kind, long range, DATE from, DATE to, const char* printer, long copies)
    {
        // Refused before anything is printed or recorded. The failure is reported directly, since
        // nothing here throws.
        if (range != -1)
            return com::reportError(E_INVALIDARG, kind + ": nieznany rejestr " + std::to_string(range) + ".",
                                    IWydrukiKsiegoweQX::iid);
        return print(kind, from, to, printer, copies);
    }
    HRESULT print(const std::string& kind, DATE from, DATE to, const char* printer, long copies)
    {
        return moduleCall(IWydrukiKsiegoweQX::iid, [&] {
            // A null printer becomes an empty name once, so the printing and the record get the
            // same value.
            const std::string device = printer ? printer : "";
            printOf(*m_state, kind, {"Okres: " + dayText(from) + " – " + dayText(to), "Baza danych: " + m_state->database},
                    device, copies, fileNameOf(m_state->database + " " + kind + " " + monthText(from)));
            recordPrintout(m_state->company(), kind, from, to, device, copies);
            return S_OK;
        });
    }

    std::shared_ptr<ProgramState> m_state;
};

// A program user; a new one is stored by its first save.
class CUzytkownikQX : public com::Implements<com::SupportsErrorInfo<IUzytkownikQX>, IUzytkownikQX> {
public:
    // What is known of a user in memory. The put methods change only this; the database sees it
    // when Zapisz runs.
    struct Fields {
        // Empty for a user without a row; Zapisz chooses between INSERT and UPDATE by it.
        std::optional<std::int32_t> id;
        // Values not set stay VT_EMPTY; Zapisz stores such texts as "" and such a status as 1.
        Variant first, last, identifier, password, status;
        // No value means the stored rights are left alone, while an empty list means the user
        // loses them all. The two must not be merged.
        std::optional<std::vector<std::int32_t>> rights;
    };

    CUzytkownikQX(std::shared_ptr<ProgramState> state, Fields fields)
        : m_state(std::move(state)), m_fields(std::move(fields))
    {
    }

    HRESULT get_Imie(Variant* value) override { return get(m_fields.first, value); }
    HRESULT put_Imie(const Variant& value) override { return put(m_fields.first, value); }
    HRESULT get_Nazwisko(Variant* value) override { return get(m_fields.last, value); }
    HRESULT put_Nazwisko(const Variant& value) override { return put(m_fields.last, value); }
    HRESULT get_Identyfikator(Variant* value) override { return get(m_fields.identifier, value); }
    HRESULT put_Identyfikator(const Variant& value) override { return put(m_fields.identifier, value); }
    // The interface has no getter for the password; the value only goes from here to Zapisz.
    HRESULT put_Haslo(const Variant& value) override { return put(m_fields.password, value); }
    HRESULT put_Status(const Variant& value) override { return put(m_fields.status, value); }

    // Reads the recordset at once and keeps just the ids of the granted rights, so later changes
    // to the recordset have no effect on this user.
    HRESULT put_Uprawnienia(IDispatch* recordset) override
    {
        return moduleCall(IUzytkownikQX::iid, [&] {
            const auto rows = ado::recordsetOf(recordset);
            if (!rows)
                throw base::Error(E_INVALIDARG, "Brak zestawu uprawnień użytkownika.");
            // Collected in a local list first: if a field is missing or cannot be converted, the
            // throw leaves the rights set earlier unchanged.
            std::vector<std::int32_t> granted;
            // Both ends at once means an empty recordset, on which ADO's MoveFirst fails.
            // Otherwise the move is needed, because the caller may have left the cursor on any
            // row.
            if (!(rows->bof() && rows->eof()))
                for (rows->moveFirst(); !rows->eof(); rows->moveNext())
                    if (rows->fields()["CzyJestUprawnienie"].value().converted(VT_BOOL).get<VT_BOOL>() != VARIANT_FALSE)
                        granted.push_back(rows->fields()["upr_Id"].value().converted(VT_I4).get<VT_I4>());
            m_fields.rights = std::move(granted);
            return S_OK;
        });
    }

    // Stores the user's row and, if they were set, the rights in one transaction, so a failure
    // halfway leaves neither.
    HRESULT Zapisz() override
    {
        return moduleCall(IUzytkownikQX::iid, [&] {
            const auto& company = m_state->company();
            // Unset and null texts become "" rather than NULL, because the search by name in
            // CPersonelQX::Znajdz compares with '' and a NULL would match neither of its branches.
            const auto text = [](const Variant& value) { return value.isNull() || value.vt() == VT_EMPTY ? std::string() : value.toText(); };
            // Anything that converts to true is stored as 1: VARIANT_TRUE is -1 and would
            // otherwise land in the column as such. False is stored as 0, and an unset or null
            // status as 1.
            const Variant status(static_cast<std::int32_t>(
                m_fields.status.vt() == VT_EMPTY || m_fields.status.isNull()
                    ? 1
                    : (m_fields.status.converted(VT_BOOL).get<VT_BOOL>() != VARIANT_FALSE ? 1 : 0)));
            company->beginTrans();
            try {
                if (!m_fields.id) {
                    // The next number after the highest one; COALESCE makes it 1 for an empty
                    // table.
                    const auto row = runBound(company, "SELECT COALESCE(MAX(uz_Id), 0) + 1 FROM pd_Uzytkownik", {});
                    // The id is set before the insert is known to succeed, because the insert and
                    // the rights below need it. The catch block takes it back if the user was
                    // never stored.
                    m_fields.id = row->fields()[0L].value().converted(VT_I4).get<VT_I4>();
                    runBound(company,
                             "INSERT INTO pd_Uzytkownik (uz_Id, uz_Imie, uz_Nazwisko, uz_Status, uz_Identyfikator, "
                             "uz_Haslo) VALUES (?, ?, ?, ?, ?, ?)",
                             {Variant(*m_fields.id), Variant(text(m_fields.first)), Variant(text(m_fields.last)), status,
                              Variant(text(m_fields.identifier)), Variant(text(m_fields.password))});
                } else {
                    runBound(company,
                             "UPDATE pd_Uzytkownik SET uz_Imie = ?, uz_Nazwisko = ?, uz_Status = ?, "
                             "uz_Identyfikator = ?, uz_Haslo = ? WHERE uz_Id = ?",
                             {Variant(text(m_fields.first)), Variant(text(m_fields.last)), status,
                              Variant(text(m_fields.identifier)), Variant(text(m_fields.password)),
                              Variant(*m_fields.id)});
                }
                if (m_fields.rights) {
                    // The whole set is replaced: old rights go, the given ones are added. ON
                    // CONFLICT DO NOTHING lets a recordset list the same right twice.
                    runBound(company, "DELETE FROM pd_UzytkownikUpr WHERE uu_IdUzytkownik = ?", {Variant(*m_fields.id)});
                    for (std::int32_t right : *m_fields.rights)
                        runBound(company, "INSERT INTO pd_UzytkownikUpr VALUES (?, ?) ON CONFLICT DO NOTHING",
                                 {Variant(*m_fields.id), Variant(right)});
                }
                company->commitTrans();
            } catch (...) {
                company->rollbackTrans();
                // After the rollback a new user has no row, so its id is dropped and the next
                // Zapisz inserts again with a fresh number. Kept, it would lead to an UPDATE that
                // finds no row. A user stored before keeps its id.
                if (!m_stored)
                    m_fields.id.reset();
                throw;
            }
            // Reached only after the commit, so from here on a failed save no longer clears the
            // id.
            m_stored = true;
            return S_OK;
        });
    }

    // For a user read from the database: Znajdz calls it so that a later failed save does not make
    // the user look new.
    void markStored() { m_stored = true; }

private:
    static HRESULT get(const Variant& field, Variant* value)
    {
        if (!value)
            return E_POINTER;
        *value = field;
        return S_OK;
    }
    static HRESULT put(Variant& field, const Variant& value)
    {
        field = value;
        return S_OK;
    }

    std::shared_ptr<ProgramState> m_state;
    Fields m_fields;
    // Whether the row with this id is committed. The id alone cannot tell, since Zapisz sets it
    // before the insert.
    bool m_stored = false;
};

// Finds and makes users. Both ways return a CUzytkownikQX; what differs is whether it has an id
// and is marked as stored, which decides what its Zapisz does.
class CPersonelQX : public com::Implements<com::SupportsErrorInfo<IPersonelQX>, IPersonelQX> {
public:
    explicit CPersonelQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT Znajdz(const char* key, IUzytkownikQX** user) override
    {
        if (!user)
            return E_POINTER;
        *user = nullptr;
        return moduleCall(IPersonelQX::iid, [&] {
            const std::string wanted = key ? key : "";
            constexpr const char* columns = "SELECT uz_Id, uz_Imie, uz_Nazwisko, uz_Identyfikator, uz_Status FROM pd_Uzytkownik ";
            // The identifier is tried first, so it wins over another user whose name reads the
            // same. Only if it finds nothing is the key compared with the surname, a space and the
            // first name, or with the surname alone for a user without a first name; of several
            // such users the lowest id is taken.
            auto rows = runBound(m_state->company(), std::string(columns) + "WHERE uz_Identyfikator = ?", {Variant(wanted)});
            if (rows->eof())
                rows = runBound(m_state->company(),
                                std::string(columns) +
                                    "WHERE (uz_Imie <> '' AND uz_Nazwisko || ' ' || uz_Imie = ?) "
                                    "OR (uz_Imie = '' AND uz_Nazwisko = ?) ORDER BY uz_Id LIMIT 1",
                                {Variant(wanted), Variant(wanted)});
            if (rows->eof())
                throw base::Error(E_FAIL, "Brak użytkownika \"" + wanted + "\".");
            // Taken after the last query, because rows may have been replaced by the search by
            // name.
            auto& fields = rows->fields();
            CUzytkownikQX::Fields found;
            // With the id set, Zapisz updates this row instead of inserting one. The rights are
            // not loaded and stay unset, so a save leaves them alone unless put_Uprawnienia is
            // called.
            found.id = fields["uz_Id"].value().converted(VT_I4).get<VT_I4>();
            found.first = Variant(fields["uz_Imie"].value().toText());
            found.last = Variant(fields["uz_Nazwisko"].value().toText());
            found.identifier = Variant(fields["uz_Identyfikator"].value().toText());
            // The stored number becomes a boolean, the form put_Status values are read in; Zapisz
            // turns it back into 1 or 0.
            found.status = Variant(fields["uz_Status"].value().converted(VT_I4).get<VT_I4>() != 0);
            auto object = com::makeObject<CUzytkownikQX>(m_state, std::move(found));
            object->markStored();
            *user = object.detach();
            return S_OK;
        });
    }

    HRESULT Dodaj(const char* identifier, IUzytkownikQX** user) override
    {
        if (!user)
            return E_POINTER;
        // No id and no database access: the user exists only in memory until its first Zapisz, and
        // is dropped without a trace if the caller never saves it.
        CUzytkownikQX::Fields fresh;
        fresh.identifier = Variant(std::string(identifier ? identifier : ""));
        *user = com::makeObject<CUzytkownikQX>(m_state, std::move(fresh)).detach();
        return S_OK;
    }

private:
    std::shared_ptr<ProgramState> m_state;
};

// A value of the parameter sets the programs keep as objects (rows 18 to 21): the program's object
// that holds it, which answers only while its program runs.
struct IWartoscQX : IDispatch {
    // Lets storedText tell these objects from any other IDispatch a caller may put into a set.
    static constexpr IID iid = base::guid("{0F71BF2E-5C35-4EA4-9281-1D5611172A64}");

    virtual HRESULT get_Tekst(com::Bstr* text) = 0;
};

// The text is fixed when the object is made. The shared state is kept for the check in get_Tekst,
// not for data.
class CWartoscQX : public com::Implements<com::SupportsErrorInfo<IWartoscQX>, IWartoscQX> {
public:
    CWartoscQX(std::shared_ptr<ProgramState> state, std::string text) : m_state(std::move(state)), m_text(std::move(text))
    {
    }

    HRESULT get_Tekst(com::Bstr* text) override
    {
        if (!text)
            return E_POINTER;
        // The connection that company() returns is not used; the call matters for the exception it
        // can raise, which moduleCall turns into the failure that storedText passes on.
        return moduleCall(IWartoscQX::iid, [&] {
            m_state->company(); // a closed program's objects answer no more
            *text = com::Bstr(m_text);
            return S_OK;
        });
    }

private:
    std::shared_ptr<ProgramState> m_state;
    std::string m_text;
};

// Both limits belong to the range: row 18 and row 21 hold objects, while 17, 22 and 23 hold plain
// text.
bool keptAsObjects(long row) { return row >= 18 && row <= 21; }

// The text a value is stored as: an object's is asked of the object.
std::string storedText(const Variant& value)
{
    if (value.vt() != VT_DISPATCH)
        return value.toText();
    // An object of another kind gives a null pointer here and is refused with a type mismatch,
    // rather than being stored as some default text.
    const auto object = com::ComPtr<IDispatch>(value.get<VT_DISPATCH>()).tryAs<IWartoscQX>();
    if (!object)
        throw base::Error(DISP_E_TYPEMISMATCH, "Obiekt nie jest wartością parametru.");
    com::Bstr text;
    // The error information is taken right after the failed call, so the object's own message
    // travels with the exception before another call can replace it.
    if (const HRESULT hr = object->get_Tekst(&text); FAILED(hr))
        throw com::ComError(hr, com::takeErrorInfo());
    return text.str();
}

// The values of a parameter set, kept as text in the company; the set's window is the program's
// own, which the stand-in confirms at once.
class CZestawParametrowQX : public com::Implements<com::SupportsErrorInfo<IZestawParametrowQX>, IZestawParametrowQX> {
public:
    // Reads the set from the database, so making the object can throw; CParametryQX::Zestaw
    // therefore creates it inside moduleCall.
    CZestawParametrowQX(std::shared_ptr<ProgramState> state, long row) : m_state(std::move(state)), m_row(row)
    {
        // The size comes from the set's definition, not from the stored rows, so a value never
        // saved is present as VT_EMPTY.
        m_values.resize(static_cast<std::size_t>(parameterCount(row)));
        const auto rows = runBound(m_state->company(),
                                   "SELECT pw_Indeks, pw_Wartosc FROM par_Wartosc WHERE pw_Wiersz = ?",
                                   {Variant(static_cast<std::int32_t>(row))});
        for (; !rows->eof(); rows->moveNext()) {
            // Stored indexes start at 1, so index 1 goes to slot 0. Rows outside the set are
            // skipped, which also guards the vector access below, and a NULL leaves its slot
            // empty.
            const long index = rows->fields()[0L].value().converted(VT_I4).get<VT_I4>();
            const Variant value = rows->fields()[1L].value();
            if (index < 1 || index > static_cast<long>(m_values.size()) || value.isNull())
                continue;
            auto& kept = m_values[static_cast<std::size_t>(index - 1)];
            // For these rows the caller receives an IWartoscQX object in the variant, for the
            // others the text itself. Zapisz accepts both through storedText.
            if (keptAsObjects(row))
                kept = Variant(static_cast<IDispatch*>(com::makeObject<CWartoscQX>(m_state, value.toText()).get()));
            else
                kept = Variant(value.toText());
        }
    }

    HRESULT get_Liczba(long* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<long>(m_values.size());
        return S_OK;
    }
    HRESULT get_Wartosc(long index, Variant* value) override
    {
        if (!value)
            return E_POINTER;
        if (!valid(index))
            return outOfRange(index);
        *value = m_values[static_cast<std::size_t>(index - 1)];
        return S_OK;
    }
    // Changes the value in memory only. An object is not examined here; one of the wrong kind is
    // refused when Zapisz asks for its text.
    HRESULT put_Wartosc(long index, const Variant& value) override
    {
        if (!valid(index))
            return outOfRange(index);
        m_values[static_cast<std::size_t>(index - 1)] = value;
        return S_OK;
    }
    // Opens nothing and leaves the values as they are; the answer comes from
    // parameterWindowAnswer.
    HRESULT OknoEdycji(long, long* result) override
    {
        if (!result)
            return E_POINTER;
        *result = parameterWindowAnswer();
        return S_OK;
    }
    HRESULT Zapisz() override
    {
        return moduleCall(IZestawParametrowQX::iid, [&] {
            const auto& company = m_state->company();
            // Every value is written, changed or not: slot i goes to index i + 1, replacing the
            // row if there is one. An empty value is stored as NULL, which the constructor reads
            // back as empty, so clearing a value lasts.
            for (std::size_t i = 0; i < m_values.size(); ++i) {
                const Variant& value = m_values[i];
                runBound(company,
                         "INSERT INTO par_Wartosc VALUES (?, ?, ?) ON CONFLICT (pw_Wiersz, pw_Indeks) "
                         "DO UPDATE SET pw_Wartosc = EXCLUDED.pw_Wartosc",
                         {Variant(static_cast<std::int32_t>(m_row)), Variant(static_cast<std::int32_t>(i + 1)),
                          value.vt() == VT_EMPTY || value.isNull() ? Variant::null() : Variant(storedText(value))});
            }
            return S_OK;
        });
    }

private:
    bool valid(long index) const { return index >= 1 && index <= static_cast<long>(m_values.size()); }
    HRESULT outOfRange(long index) const
    {
        return com::reportError(E_INVALIDARG, "Zestaw parametrów nie ma wartości " + std::to_string(index) + ".",
                                IZestawParametrowQX::iid);
    }

    std::shared_ptr<ProgramState> m_state;
    long m_row;
    // Slot i holds the value with index i + 1; valid must be asked before any access by a caller's
    // index.
    std::vector<Variant> m_values;
};

// A text printout's settings as the company keeps them when the printout is looked up.
class CWydrukTekstowyQX : public com::Implements<com::SupportsErrorInfo<IWydrukTekstowyQX>, IWydrukTekstowyQX> {
public:
    // Holds its own copy of the settings and no program state, so reading them needs no database.
    explicit CWydrukTekstowyQX(std::vector<Variant> settings) : m_settings(std::move(settings)) {}

    HRESULT get_Ustawienie(long index, Variant* value) override
    {
        if (!value)
            return E_POINTER;
        if (index < 1 || index > static_cast<long>(m_settings.size()))
            return com::reportError(E_INVALIDARG, "Wydruk tekstowy nie ma ustawienia " + std::to_string(index) + ".",
                                    IWydrukTekstowyQX::iid);
        *value = m_settings[static_cast<std::size_t>(index - 1)];
        return S_OK;
    }

private:
    std::vector<Variant> m_settings;
};

// Looks up text printouts by key; each call reads the company again, so the object returned shows
// the settings of that moment.
class CWydrukiTekstoweQX : public com::Implements<com::SupportsErrorInfo<IWydrukiTekstoweQX>, IWydrukiTekstoweQX> {
public:
    explicit CWydrukiTekstoweQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT Element(const Variant& key, IWydrukTekstowyQX** printout) override
    {
        if (!printout)
            return E_POINTER;
        *printout = nullptr;
        return moduleCall(IWydrukiTekstoweQX::iid, [&] {
            // An empty or null key is searched for as an empty text instead of being converted.
            const std::string name = key.vt() == VT_EMPTY || key.isNull() ? std::string() : key.toText();
            const auto rows = runBound(m_state->company(),
                                       "SELECT wt_Ustawienie1, wt_Ustawienie2, wt_Ustawienie3, wt_Ustawienie4, "
                                       "wt_Ustawienie5, wt_Ustawienie6, wt_Ustawienie7, wt_Ustawienie8, "
                                       "wt_Ustawienie9 FROM par_WydrukTekstowy WHERE wt_Klucz = ?",
                                       {Variant(name)});
            // Returned rather than thrown: the failure is already reported, and moduleCall passes
            // the HRESULT on.
            if (rows->eof())
                return com::reportError(E_INVALIDARG,
                                        std::string("Program ") + m_state->kind->name + " nie ma wydruku tekstowego " +
                                            base::inQuotes(name) + ".",
                                        IWydrukiTekstoweQX::iid);
            std::vector<Variant> settings;
            // Column i of the SELECT becomes setting i + 1, so the column list and
            // kTextPrintoutSettings must be changed together.
            for (long i = 0; i < kTextPrintoutSettings; ++i) {
                const Variant value = rows->fields()[i].value();
                // A NULL still takes its place as an empty variant. If it were skipped, setting 3
                // would move to number 2 whenever setting 2 is NULL.
                settings.push_back(value.isNull() ? Variant() : Variant(value.toText()));
            }
            *printout = com::makeObject<CWydrukTekstowyQX>(std::move(settings)).detach();
            return S_OK;
        });
    }

private:
    std::shared_ptr<ProgramState> m_state;
};

// Built on ObjectRoot instead of com::Implements, because it must also answer to the interface id
// of its program's kind, which is known only at run time; findInterface adds it.
class CParametryQX : public com::ObjectRoot, public com::SupportsErrorInfo<IParametryQX>, public IParametryQX {
public:
    explicit CParametryQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT Zestaw(long row, IZestawParametrowQX** set) override
    {
        if (!set)
            return E_POINTER;
        *set = nullptr;
        // Bit 0 of the mask stands for row 17 and bit 6 for row 23; row 20, for example, is tested
        // with 1u << 3, which is 8. The range is checked first, so the shift is never negative or
        // too large.
        if (row < 17 || row > 23 || !(m_state->kind->parameterRows & (1u << (row - 17))))
            return com::reportError(E_INVALIDARG,
                                    std::string("Program ") + m_state->kind->name + " nie ma zestawu parametrów " +
                                        std::to_string(row) + ".",
                                    IParametryQX::iid);
        // Each call makes a new set read from the database, so values put into one set and not
        // saved do not show in another.
        return moduleCall(IParametryQX::iid, [&] {
            *set = com::makeObject<CZestawParametrowQX>(m_state, row).detach();
            return S_OK;
        });
    }
    // Only a program with the set of the text printouts (row 17) has them.
    HRESULT WydrukiTekstowe(IWydrukiTekstoweQX** printouts) override
    {
        if (!printouts)
            return E_POINTER;
        *printouts = nullptr;
        // Bit 0 of the mask is row 17, the same bit that Zestaw tests.
        if (!(m_state->kind->parameterRows & 1u))
            return com::reportError(E_INVALIDARG,
                                    std::string("Program ") + m_state->kind->name + " nie ma wydruków tekstowych.",
                                    IParametryQX::iid);
        *printouts = com::makeObject<CWydrukiTekstoweQX>(m_state).detach();
        return S_OK;
    }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // The kind's own id gets the same pointer as IParametryQX, so that interface must have the
        // same methods in the same order. The class has two interface bases, each with an
        // IUnknown; the cast picks one, and COM requires IUnknown queries to get the same pointer
        // every time.
        if (iid == IID_IUnknown || iid == IParametryQX::iid || iid == m_state->kind->parameters)
            return static_cast<IParametryQX*>(this);
        if (iid == ISupportErrorInfo::iid)
            return static_cast<ISupportErrorInfo*>(this);
        return nullptr;
    }

private:
    std::shared_ptr<ProgramState> m_state;
};

// Keeps no program state, as its one method reads and writes nothing in the company; the answer is
// a fixed 0, unlike the parameter window's.
class CDaneFirmyQX : public com::Implements<IDaneFirmyQX> {
public:
    // The program's company-data window; the stand-in confirms it at once.
    HRESULT OknoEdycji(long, long* result) override
    {
        if (!result)
            return E_POINTER;
        *result = 0;
        return S_OK;
    }
};

} // namespace

// Makes the module asked for by its interface id if the program's kind has it. Taxes, ZUS and
// ledger depend on the kind's flags; users and company data are there for every program. Each call
// makes a new object, so state such as the ids counted by Liczba is not shared between two
// requests.
com::ComPtr<IUnknown> makeModule(const std::shared_ptr<ProgramState>& state, REFGUID module)
{
    const ProgramKind& kind = *state->kind;
    if (module == IDeklaracjeQX::iid && kind.taxes)
        return unknownOf(com::makeObject<CDeklaracjeQX>(state));
    if (module == IDeklaracjeZUSQX::iid && kind.zus)
        return unknownOf(com::makeObject<CDeklaracjeZUSQX>(state));
    if (module == IWydrukiKsiegoweQX::iid && kind.ledger)
        return unknownOf(com::makeObject<CWydrukiKsiegoweQX>(state));
    if (module == IPersonelQX::iid)
        return unknownOf(com::makeObject<CPersonelQX>(state));
    if (module == IDaneFirmyQX::iid)
        return unknownOf(com::makeObject<CDaneFirmyQX>());
    // Both the kind's own id and the common one lead to the same class. A kind with no parameter
    // rows gets no module, whichever id is asked for.
    if (kind.parameterRows && (module == kind.parameters || module == IParametryQX::iid))
        return unknownOf(com::makeObject<CParametryQX>(state));
    // A null pointer means that the program has no such module; no error information is set here,
    // so the caller must check for it.
    return {};
}

} // namespace qx::sim
