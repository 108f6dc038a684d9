// The dictionary fillers that are plain rows of data, and their exported names.
#include "controls/dialogs/fillers_dict.h"

#include "controls/dialogs/fillers_dict_table.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

namespace qx::controls {

using dictfill::kFillers;
using dictfill::member;
using dictfill::number;
using dictfill::open;
using dictfill::programMask;
using dictfill::run;

// Gives a read-only view over kFillers, not a copy, so a caller holds just a pointer and a length.
// The exported functions below take their row by name through member(), which makes the name
// string in each of them the link to its data: renaming a row means changing every string that
// asks for it.
std::span<const DictionaryFiller> DictionaryFillers()
{
    return kFillers;
}

// ---- openers

HRESULT PracownicyPodmiotuGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // Opens through the row of the combo box filler, so there is one definition of the query for
    // both uses and a change to that row reaches callers who read the recordset themselves. The
    // filler's firstNameFirst flag is not passed here, as it concerns the item text and this
    // function builds none.
    return open(member("CB_FillPracownicyPodmiotu"), connection, recordset);
}

HRESULT KategoriaGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // Shares its row with CB_FillKategoria but passes neither addNone nor addAny. The special
    // entries those flags ask for belong to a box, so a caller of this opener adds its own if it
    // needs them.
    return open(member("CB_FillKategoria"), connection, recordset);
}

HRESULT KategoriaDokumentuGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // The failure of this opener, like that of the two above and the one below, comes back as the
    // HRESULT of open(), with no com::check here. The currency openers further down differ, so
    // callers cannot handle both groups the same way.
    return open(member("CB_FillKategoriaDokumentu"), connection, recordset);
}

HRESULT StawkiRyczaltuGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // Uses the combo box row. LB_FillStawkiRyczaltu has a row of its own, so an edit made there
    // does not show in this recordset.
    return open(member("CB_FillStawkiRyczaltu"), connection, recordset);
}

namespace {

// The currency openers answer only a missing connection; a query that fails raises its error.
HRESULT openOrRaise(const DictionaryFiller& row, const ConnectionPtr& connection, RecordsetPtr& recordset)
{
    // The open comes first and its result is judged after, because the same failed HRESULT is
    // handled in two ways depending on whether there was a connection.
    const HRESULT hr = open(row, connection, recordset);
    // Without a connection the code is handed back for the caller to test. With one, com::check
    // turns a failure into an exception, so a failed HRESULT returned from here means that the
    // connection was null.
    if (connection)
        com::check(hr);
    // Reached with a success code, or with the refusal of a null connection.
    return hr;
}

// A filler over one of the currency openers: 0 without a connection, the opener's error raised.
int fillThrough(HRESULT (*opener)(ConnectionPtr, RecordsetPtr&), const DictionaryFiller& row, ConnectionPtr connection,
                CFlgDataExchange& dx, int id)
{
    // Starts null and is filled by the opener. It is local, so this function's hold on the
    // recordset ends on return and also when an error is raised on the way.
    RecordsetPtr rows;
    // A failed result means a missing connection, since the openers raise their query errors. The
    // return comes before dx is used, so the box keeps its old content. The connection is moved
    // because it is not needed again: the rows are read through the recordset.
    if (FAILED(opener(std::move(connection), rows)))
        return 0;
    // The row given here decides how the items are made, while the query was chosen by the opener.
    // The two can come from different rows, as in LB_FillWaluty, and then the columns the row
    // reads must be among those the opener's query returns.
    return FillDictionaryRows(row, rows, dx, id);
}

} // namespace

HRESULT WalutyGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // Goes through openOrRaise, so callers need both a test of the HRESULT for a null connection
    // and a handler for the error of a failing query.
    return openOrRaise(member("CB_FillWaluty"), connection, recordset);
}

HRESULT WalutyNazwaGetRS(ConnectionPtr connection, RecordsetPtr& recordset)
{
    // Has its own row, separate from that of WalutyGetRS, with the same split between a returned
    // refusal and a raised query error.
    return openOrRaise(member("CB_FillWalutyNazwa"), connection, recordset);
}

HRESULT PracownicyKontrahentaGetRS(long contractorId, ConnectionPtr connection, RecordsetPtr& recordset)
{
    // The recordset object is made before anything is refused.
    if (!recordset)
        recordset = ado::Recordset::create();
    // Both refusals return a code, unlike a failing query, which raises. An id of 0 or -1 ends
    // here without a query, yet the caller's pointer is already non-null, so a non-null recordset
    // is no sign of success; the HRESULT has to be tested.
    if (!connection || contractorId <= 0)
        return E_INVALIDARG;
    // The id travels as a one-element argument array and is not written into the query text. The
    // array is local and outlives the call below, which is the last to use it.
    const com::Variant args[] = {number(contractorId)};
    // A query that fails to open raises.
    const HRESULT hr = OpenFillerQuery(member("CB_FillPracownicyKontrahenta"), connection, recordset, args);
    // Past this check hr is a success code, so the return below never carries a query failure.
    com::check(hr);
    return hr;
}

HRESULT EwidVATGetRS(ConnectionPtr connection, RecordsetPtr& recordset, long registerKind)
{
    // registerKind is the first argument, the same place it has in CB_FillEwidVAT, which uses this
    // row too. Moving it in one of them alone would leave the two callers disagreeing about the
    // shared query.
    return open(member("CB_FillEwidVAT"), connection, recordset, {number(registerKind)});
}

// ---- people, payroll and personnel

int CB_FillStawkiAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The pattern of the plain fillers: find the row by name, then let run() do the work and
    // return its answer. With no argument list, nothing but the row, the connection and the box
    // decides the result.
    return run(member("CB_FillStawkiAkordowe"), connection, dx, id);
}

int LB_FillStawkiAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // List box fillers ask for rows under their own LB_ names. A change of text, order or query
    // meant for both kinds of box has to be made for both names.
    return run(member("LB_FillStawkiAkordowe"), connection, dx, id);
}

int CB_FillZestawyAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillZestawyAkordowe"), connection, dx, id);
}

int LB_FillZestawyAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillZestawyAkordowe"), connection, dx, id);
}

int CB_FillStawkiProwizyjne(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillStawkiProwizyjne"), connection, dx, id);
}

int LB_FillStawkiProwizyjne(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillStawkiProwizyjne"), connection, dx, id);
}

int CB_FillLicznikiNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillLicznikiNumeracji"), connection, dx, id);
}

int LB_FillLicznikiNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillLicznikiNumeracji"), connection, dx, id);
}

int CB_FillDefinicjeLP(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillDefinicjeLP"), connection, dx, id);
}

int CB_FillWaluty(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // Opens through WalutyGetRS instead of run(), so that a failing query raises out of this
    // filler; a return of 0 for a null connection is still possible. The connection was taken by
    // value, so moving it on leaves the caller's own pointer as it was.
    return fillThrough(WalutyGetRS, member("CB_FillWaluty"), std::move(connection), dx, id);
}

int LB_FillWaluty(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The rows come from WalutyGetRS, which opens the query of the CB_FillWaluty row; the
    // LB_FillWaluty row is used for filling the box. To change what is selected, edit the combo
    // box row; to change how the list box shows it, edit this one.
    return fillThrough(WalutyGetRS, member("LB_FillWaluty"), std::move(connection), dx, id);
}

int CB_FillWalutyNazwa(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // Pairs the opener and the row of the same name, so query and item layout come from one row
    // here, unlike in LB_FillWaluty.
    return fillThrough(WalutyNazwaGetRS, member("CB_FillWalutyNazwa"), std::move(connection), dx, id);
}

int CB_FillRodzajInstytucji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillRodzajInstytucji"), connection, dx, id);
}

int CB_FillKategoriaZestawien(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillKategoriaZestawien"), connection, dx, id);
}

int CB_FillOpis(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillOpis"), connection, dx, id);
}

int CB_FillTrasaPrzejazdu(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillTrasaPrzejazdu"), connection, dx, id);
}

int CB_FillCelPrzejazdu(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillCelPrzejazdu"), connection, dx, id);
}

int CB_FillStanCywilny(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillStanCywilny"), connection, dx, id);
}

int CB_FillPrawoDoEmRe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillPrawoDoEmRe"), connection, dx, id);
}

int CB_FillStopienNiepelnosprawnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillStopienNiepelnosprawnosci"), connection, dx, id);
}

int CB_FillStopienNiezdolnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillStopienNiezdolnosci"), connection, dx, id);
}

int CB_FillWyksztalcenie(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillWyksztalcenie"), connection, dx, id);
}

int CB_FillKodSwiadczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillKodSwiadczenia"), connection, dx, id);
}

int CB_FillKodPrzyczynyWyrejestrowania(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillKodPrzyczynyWyrejestrowania"), connection, dx, id);
}

int CB_FillOddzialNFZ(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillOddzialNFZ"), connection, dx, id);
}

int CB_FillPokrewienstwo(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The empty-value entry is put in even when the dictionary cannot be read, so an answer of 0
    // does not mean an empty box here.
    return run(member("CB_FillPokrewienstwo"), connection, dx, id);
}

int CB_FillUS(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillUS"), connection, dx, id);
}

int CB_FillTypIdentyfikatora(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillTypIdentyfikatora"), connection, dx, id);
}

int CB_FillTytulUbezpieczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillTytulUbezpieczenia"), connection, dx, id);
}

int CB_FillZawod(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillZawod"), connection, dx, id);
}

int CB_FillPowodRozwiazania(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The items all have item data 0, so the chosen reason can be told from the others by its text
    // alone. A caller that saves the item data would save 0 whatever was picked.
    return run(member("CB_FillPowodRozwiazania"), connection, dx, id);
}

int CB_FillSzablonyRachunkow(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillSzablonyRachunkow"), connection, dx, id);
}

int LB_FillSzablonyUmowCP(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillSzablonyUmowCP"), connection, dx, id);
}

int CB_FillSkladnikiPlacowe(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillSkladnikiPlacowe"), connection, dx, id);
}

int LB_FillMagazyn(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillMagazyn"), connection, dx, id);
}

int LB_FillKasa(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillKasa"), connection, dx, id);
}

int CB_FillKasa(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillKasa"), connection, dx, id);
}

int CB_FillRodzajHomeBankingu(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillRodzajHomeBankingu"), connection, dx, id);
}

int CB_FillTypWplaty(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillTypWplaty"), connection, dx, id);
}

int CB_FillRodzajOdliczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillRodzajOdliczenia"), connection, dx, id);
}

int CB_FillRodzajObnizki(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillRodzajObnizki"), connection, dx, id);
}

int LB_FillST(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The entry for all assets needs no flag and is there on every good fill, so index 0 is not an
    // asset and callers must allow for its item data.
    return run(member("LB_FillST"), connection, dx, id);
}

int CB_FillMPK(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillMPK"), connection, dx, id);
}

int CB_FillUzytkownicyST(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // As the item data is 0 for each name, callers take the selected text as the value.
    return run(member("CB_FillUzytkownicyST"), connection, dx, id);
}

int CB_FillUrzadCelny(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillUrzadCelny"), connection, dx, id);
}

int CB_FillOpisyPozycji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillOpisyPozycji"), connection, dx, id);
}

int LB_FillCtxGrupy(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("LB_FillCtxGrupy"), connection, dx, id);
}

int CB_FillTrescOperacji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillTrescOperacji"), connection, dx, id);
}

int CB_FillUmowaCPZestParam(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    // The braces hold the arguments that follow the fixed ones. They carry no names, so position
    // alone tells run() which is which. The flag is passed as it came: any non-zero value asks for
    // the extra entry, so 1 and -1 have the same effect.
    return run(member("CB_FillUmowaCPZestParam"), connection, dx, id, {addNone});
}

int LB_FillUmowaCPZestParam(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("LB_FillUmowaCPZestParam"), connection, dx, id, {addNone});
}

int CB_FillStanowiska(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillStanowiska"), connection, dx, id, {addNone});
}

int CB_FillWojewodztwo(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillWojewodztwo"), connection, dx, id, {addNone});
}

int CB_FillPanstwo(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillPanstwo"), connection, dx, id, {addNone});
}

int CB_FillUprawnienie(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillUprawnienie"), connection, dx, id, {addNone});
}

int CB_FillBadanie(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillBadanie"), connection, dx, id, {addNone});
}

int CB_FillKursBHP(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillKursBHP"), connection, dx, id, {addNone});
}

int CB_FillGrupaPrac(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillGrupaPrac"), connection, dx, id, {addNone});
}

int CB_FillInstytucje(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    // Covers all institutions, while CB_FillUS is limited to the tax offices and has no flag.
    // Swapping one for the other changes both the rows and the possible top entry.
    return run(member("CB_FillInstytucje"), connection, dx, id, {addNone});
}

int CB_FillKrajPochodzenia(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillKrajPochodzenia"), connection, dx, id, {addNone});
}

int CB_FillSolvPrzycznaRozwiazaniaUmowy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillSolvPrzycznaRozwiazaniaUmowy"), connection, dx, id, {addNone});
}

int LB_FillSolvPrzycznaRozwiazaniaUmowy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    // The items of this list box carry no identifier, so code that reads item data after
    // CB_FillSolvPrzycznaRozwiazaniaUmowy cannot be reused here unchanged.
    return run(member("LB_FillSolvPrzycznaRozwiazaniaUmowy"), connection, dx, id, {addNone});
}

int LB_FillStawkiRyczaltu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("LB_FillStawkiRyczaltu"), connection, dx, id, {addNone});
}

int CB_FillStawkiRyczaltu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone)
{
    return run(member("CB_FillStawkiRyczaltu"), connection, dx, id, {addNone});
}

int CB_FillKodPracyOSzczegChar(ConnectionPtr connection, CFlgDataExchange& dx, int id, int)
{
    // The last parameter is unnamed and stays out of the call. The empty-value entry follows the
    // codes whatever the caller passes for it.
    return run(member("CB_FillKodPracyOSzczegChar"), connection, dx, id);
}

int LB_FillKodPracyOSzczegChar(ConnectionPtr connection, CFlgDataExchange& dx, int id, int)
{
    return run(member("LB_FillKodPracyOSzczegChar"), connection, dx, id);
}

int CB_FillDzialy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    // The arguments go in as addNone, addAny, although on screen the any-value entry stands above
    // the empty one. With addNone 1 and addAny 1 the first two items are "(dowolny)" and "(brak)".
    // Both flags are plain int, so exchanging them compiles and simply adds the wrong entry.
    return run(member("CB_FillDzialy"), connection, dx, id, {addNone, addAny});
}

int LB_FillDzialy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("LB_FillDzialy"), connection, dx, id, {addNone, addAny});
}

int CB_FillCechaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    // Takes the same argument order as CB_FillDzialy but shows the entries the other way round:
    // with both flags set, "(brak)" is item 0 and "(dowolna)" item 1. Code that looks for an entry
    // should go by item data, not by index.
    return run(member("CB_FillCechaKontrahenta"), connection, dx, id, {addNone, addAny});
}

int LB_FillCechaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("LB_FillCechaKontrahenta"), connection, dx, id, {addNone, addAny});
}

int CB_FillCechaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("CB_FillCechaTowaru"), connection, dx, id, {addNone, addAny});
}

int LB_FillCechaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    // Here "(dowolna)" comes first, unlike in the combo box of the same features, so an index
    // found in one does not hold for the other.
    return run(member("LB_FillCechaTowaru"), connection, dx, id, {addNone, addAny});
}

int CB_FillKalendarz(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("CB_FillKalendarz"), connection, dx, id, {addNone, addAny});
}

int LB_FillGrupaPrac(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    // Takes addAny as well, which CB_FillGrupaPrac does not, so the combo box form cannot offer
    // the any-value entry.
    return run(member("LB_FillGrupaPrac"), connection, dx, id, {addNone, addAny});
}

int LB_FillGrupaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("LB_FillGrupaTowaru"), connection, dx, id, {addNone, addAny});
}

int CB_FillGrupaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("CB_FillGrupaTowaru"), connection, dx, id, {addNone, addAny});
}

int LB_FillGrupaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("LB_FillGrupaKontrahenta"), connection, dx, id, {addNone, addAny});
}

int CB_FillGrupaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return run(member("CB_FillGrupaKontrahenta"), connection, dx, id, {addNone, addAny});
}

int CB_FillKategoria(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny, int)
{
    // Passes the two flags and leaves out the unnamed last parameter. The fill ends with the first
    // item selected, so a caller that restores a saved category has to select it after this call;
    // done before, the selection is lost.
    return run(member("CB_FillKategoria"), connection, dx, id, {addNone, addAny});
}

int LB_FillKategoria(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny, int)
{
    return run(member("LB_FillKategoria"), connection, dx, id, {addNone, addAny});
}

int CB_FillKategoriaDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny, int)
{
    return run(member("CB_FillKategoriaDokumentu"), connection, dx, id, {addNone, addAny});
}

int LB_FillKategoriaDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny, int)
{
    return run(member("LB_FillKategoriaDokumentu"), connection, dx, id, {addNone, addAny});
}

int CB_FillPracownicyPodmiotu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int firstNameFirst)
{
    // The flag picks the form of the item text: 0 gives surname then first name, non-zero the
    // reverse. Code that searches the box by text must build the name in the same form.
    return run(member("CB_FillPracownicyPodmiotu"), connection, dx, id, {firstNameFirst});
}

int LB_FillPracownicyPodmiotu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int firstNameFirst)
{
    return run(member("LB_FillPracownicyPodmiotu"), connection, dx, id, {firstNameFirst});
}

int CB_FillPojazd(ConnectionPtr connection, CFlgDataExchange& dx, int id, int inUseOnly)
{
    // With 0 the vehicles no longer in use are listed too, which suits a form showing an old
    // record; non-zero leaves them out, and a stored vehicle may then have no item to select.
    return run(member("CB_FillPojazd"), connection, dx, id, {inUseOnly});
}

int LB_FillPojazd(ConnectionPtr connection, CFlgDataExchange& dx, int id, int inUseOnly)
{
    return run(member("LB_FillPojazd"), connection, dx, id, {inUseOnly});
}

int LB_FillWspolnik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAll, int activeOnly, int)
{
    // addAll comes before activeOnly. For example, 1 and 0 give "(wszyscy)" followed by the active
    // and inactive people, while 0 and 1 give the active ones with no top entry.
    return run(member("LB_FillWspolnik"), connection, dx, id, {addAll, activeOnly});
}

int LB_FillPracownik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAll, int)
{
    // The flag after id adds the entry for everyone. In CB_FillPracownik the int in the same place
    // restricts the rows instead, so changing a call from one to the other compiles and silently
    // changes its meaning.
    return run(member("LB_FillPracownik"), connection, dx, id, {addAll});
}

int CB_FillPracownik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int activeOnly)
{
    // activeOnly filters the people and adds no entry; this form has no way to ask for one.
    return run(member("CB_FillPracownik"), connection, dx, id, {activeOnly});
}

void CB_FillOpisyAbsencji(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    // The answer of run() is dropped because the function returns void, so a caller learns of a
    // failure from the log alone. As the box is not emptied first, calling this twice lists each
    // description twice.
    run(member("CB_FillOpisyAbsencji"), connection, dx, id);
}

int CB_FillMagazyn(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny)
{
    return run(member("CB_FillMagazyn"), connection, dx, id, {addAny});
}

int CB_FillMagazynNull(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny)
{
    // Differs from CB_FillMagazyn in its row: the same "(dowolny)" text carries NO_IDENT here. A
    // caller that tests the selection against ANY_IDENT works with the other form and misses the
    // entry in this one.
    return run(member("CB_FillMagazynNull"), connection, dx, id, {addAny});
}

int CB_FillGrupaTowaru4Promocja(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny)
{
    // The any-value entry has NO_IDENT as its item data, so the selection of "any group" reads
    // back as no group at all. CB_FillGrupaTowaru gives ANY_IDENT for the same text.
    return run(member("CB_FillGrupaTowaru4Promocja"), connection, dx, id, {addAny});
}

int CB_FillGrupaKontrahenta4Promocja(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny)
{
    return run(member("CB_FillGrupaKontrahenta4Promocja"), connection, dx, id, {addAny});
}

int CB_FillTypWindykacji(ConnectionPtr connection, CFlgDataExchange& dx, int id, int allKinds)
{
    // Non-zero widens the list and 0 narrows it to the reminders, the opposite sense of flags such
    // as activeOnly and inUseOnly, where non-zero narrows.
    return run(member("CB_FillTypWindykacji"), connection, dx, id, {allKinds});
}

int LB_FillRejestryKs(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    // There is no flag for the "(wszystkie)" entry because this list box has it on every good
    // fill; CB_FillRejestryKs does not promise it.
    return run(member("LB_FillRejestryKs"), connection, dx, id);
}

int CB_FillRejestryKs(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillRejestryKs"), connection, dx, id);
}

int CB_FillWalutaBank(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillWalutaBank"), connection, dx, id);
}

int CB_FillKartotekiPowiazane(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillKartotekiPowiazane"), connection, dx, id);
}

int CB_FillStawkiVAT(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillStawkiVAT"), connection, dx, id);
}

int CB_FillKodRodzajuTransakcji(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    // The item data is the transaction code itself, not a row identifier, so it can be stored or
    // compared as the code without another query.
    return run(member("CB_FillKodRodzajuTransakcji"), connection, dx, id);
}

int CB_FillWariantRZS(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillWariantRZS"), connection, dx, id);
}

int CB_FillWariantPP(ConnectionPtr connection, CFlgDataExchange& dx, UINT id)
{
    return run(member("CB_FillWariantPP"), connection, dx, id);
}

int LB_FillWalutaBank(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, int addAny)
{
    return run(member("LB_FillWalutaBank"), connection, dx, id, {addAny});
}

int LB_FillEwidVAT(ConnectionPtr connection, CFlgDataExchange& dx, int id, long registerKind, int addNone)
{
    // registerKind goes first, as in EwidVATGetRS, and addNone second. Through number() the long
    // enters the list as a value for the query, while the flag stays a plain int.
    return run(member("LB_FillEwidVAT"), connection, dx, id, {number(registerKind), addNone});
}

int CB_FillEwidVAT(ConnectionPtr connection, CFlgDataExchange& dx, int id, long registerKind, int addNone)
{
    return run(member("CB_FillEwidVAT"), connection, dx, id, {number(registerKind), addNone});
}

int CB_FillWzorceDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, long programs, int standardOnly)
{
    // The mask goes through programMask() and not number(), because 0 or a negative value stands
    // for every program. Passed on as a plain number, 0 would be a mask with no bit set, which
    // matches nothing in a bitwise test.
    return run(member("CB_FillWzorceDeklaracji"), connection, dx, id, {programMask(programs), standardOnly});
}

int LB_FillWzorceDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, long programs, int standardOnly)
{
    return run(member("LB_FillWzorceDeklaracji"), connection, dx, id, {programMask(programs), standardOnly});
}

int CB_FillWersjeDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, const char* declaration, long programs, int standardOnly)
{
    // A null pointer becomes a database null, which asks for the versions of all declarations. An
    // empty string is not null and goes in as a text value, so it is no substitute. The
    // declaration takes the first place here, which shifts the mask to second and standardOnly to
    // third compared with CB_FillWzorceDeklaracji.
    return run(member("CB_FillWersjeDeklaracji"), connection, dx, id, {declaration ? com::Variant(declaration) : com::Variant::null(), programMask(programs), standardOnly});
}

int CB_FillNaglowkiWydrukow(ConnectionPtr connection, CFlgDataExchange& dx, int id, long headerKind)
{
    return run(member("CB_FillNaglowkiWydrukow"), connection, dx, id, {number(headerKind)});
}

int LB_FillSzablonyUmowOPrace(ConnectionPtr connection, CFlgDataExchange& dx, int id, long contractKind)
{
    return run(member("LB_FillSzablonyUmowOPrace"), connection, dx, id, {number(contractKind)});
}

int CB_FillPdmKasyGotowkowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long excluded)
{
    // excluded is the identifier of the one desk to leave out, as for the source desk when
    // choosing a target. It is a plain value, so it does not narrow the list to that desk.
    return run(member("CB_FillPdmKasyGotowkowe"), connection, dx, id, {number(excluded)});
}

int CB_FillPdmRachunkiBankowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long excluded)
{
    return run(member("CB_FillPdmRachunkiBankowe"), connection, dx, id, {number(excluded)});
}

int CB_FillPracRachunkiBankowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long employee, int addNone)
{
    // The employee comes before the flag. The parameters are long and int, so swapped values
    // convert without an error and would ask for the accounts of employee 0 or 1.
    return run(member("CB_FillPracRachunkiBankowe"), connection, dx, id, {number(employee), addNone});
}

int CB_FillSkladnikNaliczeniePotracenie(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long kind)
{
    // Passes only the component kind; the other condition, kind 22, is fixed for this filler and
    // cannot be set by the caller.
    return run(member("CB_FillSkladnikNaliczeniePotracenie"), connection, dx, id, {number(kind)});
}

int LB_FillSkladnikNaliczeniePotracenie(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long kind)
{
    return run(member("LB_FillSkladnikNaliczeniePotracenie"), connection, dx, id, {number(kind)});
}

int LB_FillFormatNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, tagTypNumeru numberKind,
                           int addNone)
{
    // The enumeration is unscoped over long, so it converts to a number by itself and its value
    // reaches the query unchanged. The box is appended to, so a second call without emptying it
    // repeats the rows and, when asked for, the empty-value entry.
    return run(member("LB_FillFormatNumeracji"), connection, dx, id, {number(numberKind), addNone});
}

int CB_FillFormatNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, tagTypNumeru numberKind,
                           int addNone)
{
    return run(member("CB_FillFormatNumeracji"), connection, dx, id, {number(numberKind), addNone});
}

int LB_FillTrescDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                          tagTypTresciDokumentu documentKind, int addNone)
{
    // The same argument order as the numbering fillers, kind then flag. The two enumerations are
    // distinct types, so a numbering kind passed here does not compile.
    return run(member("LB_FillTrescDokumentu"), connection, dx, id, {number(documentKind), addNone});
}

int CB_FillWspolnik(ConnectionPtr connection, CFlgDataExchange& dx, int id, const com::Variant& current)
{
    // Empty (never set) and null (no value in the database) both mean no current partner and are
    // sent as null. Anything else is brought to a 32-bit integer first, so the query gets one type
    // whatever the caller's field held: a 16-bit 7 goes in as a VT_I4 of 7. The null test must
    // come first, as neither state holds a number to convert.
    return run(member("CB_FillWspolnik"), connection, dx, id, {current.isNull() || current.isEmpty() ? com::Variant::null() : com::Variant(current.converted(VT_I4).get<VT_I4>())});
}

} // namespace qx::controls
