// The dictionary fillers that do something of their own around their row: the caller's
// recordset, the host's parameter cache, a contractor given as a value, the fiscal devices of this
// workstation, the default document text and a single vehicle.
#include "controls/dialogs/fillers_dict.h"

#include "controls/dialogs/fillers_dict_table.h"
#include "interfaces/host.h"
#include "platform/ado/recordset.h"
#include "platform/base/machine.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/base/format.h"
#include "platform/ui/guard.h"

#include <QtCore/QDebug>

namespace qx::controls {

using dictfill::member;
using dictfill::number;
using dictfill::run;

namespace {

void logFailure(const char* filler, const char* what)
{
    qWarning("%s: %s: %s", filler, what, qx::ui::describeException(std::current_exception()));
}

// The cached forms: their rows come from the host's parameter cache, never from a query.
constexpr DictionaryFiller kUsersCached[] = {
    {.name = "CB_FillPracownicyPodmiotuCache", .box = ListKind::combo, .idField = "uz_ID",
     .display = dictfill::one("uz_NazwiskoImie"), .displayIfFlag = dictfill::one("uz_ImieNazwisko"), .displayFlag = 0},
    {.name = "LB_FillPracownicyPodmiotuCache", .box = ListKind::list, .idField = "uz_ID",
     .display = dictfill::one("uz_NazwiskoImie"), .displayIfFlag = dictfill::one("uz_ImieNazwisko"), .displayFlag = 0},
};
constexpr DictionaryFiller kCategoriesCached[] = {
    {.name = "CB_FillKategoriaCache", .box = ListKind::combo, .idField = "kat_ID", .display = dictfill::one("kat_Nazwa"),
     .extras = {dictfill::brak(ExtraPlace::top, 0), dictfill::any(TXT_DOWOLNA, ExtraPlace::top, 1)},
     .selectFirst = true},
    {.name = "LB_FillKategoriaCache", .box = ListKind::list, .idField = "kat_ID", .display = dictfill::one("kat_Nazwa"),
     .extras = {dictfill::brak(ExtraPlace::top, 0), dictfill::any(TXT_DOWOLNA, ExtraPlace::top, 1)},
     .selectFirst = true},
};

int fillOwnCached(IFlgInstance* instance, long parameter, const DictionaryFiller& row, CFlgDataExchange& dx, int id,
               std::initializer_list<com::Variant> args)
{
    const FillerArgs arguments(args.begin(), args.size());
    const RecordsetPtr rows = HostParameterRows(instance, parameter);
    if (!rows)
        throw com::ComError(E_POINTER);
    return FillDictionaryRows(row, rows, dx, id, arguments);
}

// The workstation's name as the sibling programs record it: at most 15 characters, in capitals.
std::string workstationName()
{
    return base::toUpper(base::computerName().substr(0, 15));
}

} // namespace

int CB_FillRachunki(CFlgDataExchange& dx, UINT id, RecordsetPtr recordset)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    if (recordset->recordCount() > 0)
        recordset->moveFirst();
    return CB_Fill(dx, static_cast<int>(id), recordset, "rb_Id", "%1!ls!", "rb_Numer", nullptr, nullptr, nullptr,
                   nullptr, 1);
}

// ---- the host's parameter cache

int CB_FillPracownicyPodmiotuCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int firstNameFirst)
{
    return fillOwnCached(instance, 165, kUsersCached[0], dx, id, {firstNameFirst});
}

int LB_FillPracownicyPodmiotuCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int firstNameFirst)
{
    return fillOwnCached(instance, 165, kUsersCached[1], dx, id, {firstNameFirst});
}

int CB_FillKategoriaCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return fillOwnCached(instance, 159, kCategoriesCached[0], dx, id, {addNone, addAny});
}

int LB_FillKategoriaCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int addNone, int addAny)
{
    return fillOwnCached(instance, 159, kCategoriesCached[1], dx, id, {addNone, addAny});
}

// ---- contractors' employees

namespace {

// Through the opener: 0 when it answers a failure, a query that fails to open raised by it.
int fillContractorEmployees(const DictionaryFiller& row, long contractorId, ConnectionPtr connection,
                            CFlgDataExchange& dx, int id, int firstNameFirst)
{
    RecordsetPtr rows;
    if (FAILED(PracownicyKontrahentaGetRS(contractorId, std::move(connection), rows)))
        return 0;
    const com::Variant args[] = {number(contractorId), firstNameFirst};
    return FillDictionaryRows(row, rows, dx, id, args);
}

} // namespace

int LB_FillPracownicyKontrahenta(long contractorId, ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                 int firstNameFirst)
{
    return fillContractorEmployees(member("LB_FillPracownicyKontrahenta"), contractorId, std::move(connection), dx, id,
                                   firstNameFirst);
}

int CB_FillPracownicyKontrahenta(long contractorId, ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                 int firstNameFirst)
{
    return fillContractorEmployees(member("CB_FillPracownicyKontrahenta"), contractorId, std::move(connection), dx, id,
                                   firstNameFirst);
}

int CB_FillPracownicyKontrahenta(const com::Variant& contractor, ConnectionPtr connection, CFlgDataExchange& dx,
                                 int id, int firstNameFirst)
{
    if (contractor.vt() == VT_I4)
        return CB_FillPracownicyKontrahenta(contractor.get<VT_I4>(), std::move(connection), dx, id, firstNameFirst);
    // No contractor: nothing to list, which is no failure unless there is no box to empty.
    return CB_ResetContent(dx, static_cast<UINT>(id));
}

// ---- fiscal devices

int CB_FillDrukarkiFiskalne(ConnectionPtr connection, CFlgDataExchange& dx, int id)
{
    return run(member("CB_FillDrukarkiFiskalne"), connection, dx, id, {com::Variant(workstationName())});
}

int CB_FillKasyFiskalne(ConnectionPtr connection, CFlgDataExchange& dx, int id, const com::Variant& current)
{
    const DictionaryFiller& row = member("CB_FillKasyFiskalne");
    // The current register is read as a number whatever its type; one that is none (NULL) fails.
    std::int32_t currentRegister = 0;
    try {
        currentRegister = current.converted(VT_I4).get<VT_I4>();
    } catch (...) {
        logFailure("CB_FillKasyFiskalne", "nie można odczytać bieżącej kasy");
        return 0;
    }
    const com::Variant args[] = {com::Variant(currentRegister), com::Variant(workstationName())};
    RecordsetPtr rows;
    if (const HRESULT hr = OpenFillerQuery(row, connection, rows, args); FAILED(hr)) {
        qWarning("CB_FillKasyFiskalne: nie można odczytać kas fiskalnych: %s",
                 com::ComError(hr, com::takeErrorInfo()).description().c_str());
        return 0;
    }
    // Without a register the box keeps what it shows.
    if (rows->recordCount() < 1)
        return 0;
    return FillDictionaryRows(row, rows, dx, id, args);
}

// ---- document texts

int CB_FillTrescDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                          tagTypTresciDokumentu documentKind, int addNone,
                          int selectDefault)
{
    const DictionaryFiller& row = member("CB_FillTrescDokumentu");
    const com::Variant args[] = {number(documentKind), addNone};
    RecordsetPtr rows;
    if (FAILED(OpenFillerQuery(row, connection, rows, args)))
        rows = nullptr;
    const int filled = FillDictionaryRows(row, rows, dx, id, args);
    if (!filled || !selectDefault)
        return filled;
    // The last text marked as the default wins; a mark that is NULL raises to the caller.
    if (rows->recordCount() > 0)
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            if (rows->fields()["td_Domyslna"].value().converted(VT_I2).get<VT_I2>() != 0)
                DLX_CBIdent(dx, id, rows->fields()["td_Id"].value().converted(VT_I4).get<VT_I4>());
    return filled;
}

// ---- one vehicle

int CB_FillPojazdInsert(ConnectionPtr connection, CFlgDataExchange& dx, int id, long vehicle)
{
    RecordsetPtr rows;
    const com::Variant args[] = {number(vehicle)};
    if (FAILED(OpenBound(connection, rows,
                         "SELECT poj_Id, poj_Marka, poj_NrRej FROM poj_Pojazd WHERE poj_Id = ? "
                         "ORDER BY poj_Marka, poj_NrRej",
                         args)))
        return 0;
    try {
        if (rows->eof())
            return 0;
        const std::string text = base::formatMessage(
            "%1!ls! %2!ls!", {rows->fields()["poj_Marka"].value().toText(), rows->fields()["poj_NrRej"].value().toText()});
        return CB_Insert(dx, id, 0, text.c_str(), static_cast<std::uint32_t>(vehicle));
    } catch (...) {
        logFailure("CB_FillPojazdInsert", "nie można odczytać pojazdu");
        return 0;
    }
}

} // namespace qx::controls
