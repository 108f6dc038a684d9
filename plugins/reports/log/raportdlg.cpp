/*
 * Shows one log entry in a dialog: its name, period, date and user on a coloured band, and below
 * them the list of its rows per client. The constructor registers the dialog template and takes
 * the instance the list works with. SubclassControls sets up the list with its own tables and
 * columns, narrowed to the entry's key, while OnLoadData fills the band from the record and looks
 * up the user's name. A missing key or user leaves its part of the dialog empty instead of
 * failing.
 */
#include "plugins/reports/log/raportdlg.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/object/comflgobject.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ui/window.h"
#include "plugins/reports/common/classes.h"
#include "plugins/reports/common/columns.h"

#include <array>

namespace qx::vantel {

using com::Variant;
using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

void registerTemplate()
{
    // The initializer of a function-local static runs once per process, so opening further dialogs
    // does not register the template again.
    static const bool registered = [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        // The four header lines start 12 units apart at 7, 19, 31 and 43 and are 9 high, so the
        // last ends at 52, inside the 56 of the band. The list ends at 73 + 118 = 191, above the
        // buttons at 199. A fifth header line would need the band and everything below it moved by
        // 12.
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kRaportDialog),
            {"Raport", {320, 220}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 8,
             {{"Static", "", kRaportBand, {0, 0, 320, 56}, child},
              {"Static", "Operacja:", 7110, {7, 7, 60, 9}, child},
              {"Static", "", kRaportOperation, {70, 7, 243, 9}, child},
              {"Static", "Okres:", 7111, {7, 19, 60, 9}, child},
              {"Static", "", kRaportPeriod, {70, 19, 243, 9}, child},
              {"Static", "Data wykonania:", 7112, {7, 31, 60, 9}, child},
              {"Static", "", kRaportDate, {70, 31, 243, 9}, child},
              {"Static", "Użytkownik:", 7113, {7, 43, 60, 9}, child},
              {"Static", "", kRaportUser, {70, 43, 243, 9}, child},
              {"Static", "", kRaportRowsLabel, {7, 62, 306, 9}, child},
              {"Static", "", kRaportRows, {7, 73, 306, 118}, child},
              {"Button", "Zamknij", IDCANCEL, {209, 199, 50, 14}, tab | BS_DEFPUSHBUTTON},
              {"Button", "Pomoc", 9, {263, 199, 50, 14}, tab}}});
        return true;
    }();
    (void)registered;
}

const controls::CVelListInfo kRowsList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 1, 1, 18, 18, 15,
                                       "Raporty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

const std::array<controls::CVelTableInfo, 2> kRowsTables{{
    {0, 0, 0, "RAPORT", "qrp_RaportSzczegol", "qrs_Id", "", "", 0, 0},
    {1, 1, 0, "KH", "qkh__Kontrahent", "qkh_Id", "qrs_IdKontrahent", "", 1, 0},
}};

// The CASE answers client id -1 with a fixed name and takes any other id's name from the joined
// client table. Its alias has to stay the same as the field name given later in that column.
const std::array<CVelColInfo, 4> kRowsColumns{
    keeping(listColumn({1, "qrs_Id", "qrs_Id", 0, false}), 4),
    keeping(listColumn({2, "qrs_IdKontrahent", "qrs_IdKontrahent", 0, false}), 4),
    keeping(listColumn({3,
                        "CASE qrs_IdKontrahent WHEN -1 THEN 'Baza Tarvika' ELSE qkh_NazwaPelna END AS qkh_NazwaPelna",
                        "Podmiot", 60, true, 1, "qkh_NazwaPelna", "Podmiot"}),
            4),
    keeping(listColumn({4, "qrs_Opis", "Opis", 100, true}), 4),
};

} // namespace

CRaportDlg::CRaportDlg(flg::CComFlgObject* record, QWidget* parent) : CFlgObjectDlg(record, kRaportDialog, parent)
{
    registerTemplate();
    // Without a factory, or with one that is no IFlgInstance, m_pInstance stays null and is passed
    // on to the list as null.
    if (IFlgDataFactory* factory = record->DataFactory())
        factory->QueryInterface(IFlgInstance::iid, m_pInstance.putVoid());
    SetColorWindowBkgnd(kRaportBand);
    SetFlxProfileSection("RaportDlg");
}

void CRaportDlg::AddFlexConstraints()
{
    // The loop goes by number, so the period, date and user ids must lie between these two; any
    // other control numbered in that range would be stretched as well.
    for (UINT id = kRaportOperation; id <= kRaportRowsLabel; ++id)
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    // The list alone takes up added height, which is why the buttons below it shift down instead
    // of growing.
    m_FlexPlugin->AddFlexConstraint(kRaportRows, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    for (UINT button : {UINT(IDOK), UINT(IDCANCEL), 9u})
        m_FlexPlugin->AddFlexConstraint(button, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

void CRaportDlg::SubclassControls()
{
    SetBold(kRaportOperation);
    long id = kNoLogUser;
    try {
        // The key is taken only as a 32-bit integer; with any other type, such as NULL, id keeps
        // the no-entry value.
        const Variant key = m_pObject->Rows(0)->fields()["qrp_Id"].value();
        if (key.vt() == VT_I4)
            id = key.get<VT_I4>();
    } catch (const base::Error&) {
        // No entry: the list stays empty.
    }
    m_pRows = new controls::CListCnt(this);
    // The list gets pointers to the constants above, which live as long as the program and so
    // remain valid however long it holds them.
    m_pRows->SetConfig(&kRowsList, kRowsColumns.data(), int(kRowsColumns.size()), kRowsTables.data(),
                       int(kRowsTables.size()), m_pInstance.get(), nullptr);
    m_pRows->SetIDDefaultAction(ID_RAPORT_POKAZ);
    m_pRows->SetTitle("Raport");
    // Entry 15 gives the condition "qrs_IdRaport=15". It is built from a number, so no quoting is
    // needed, and it is in place before Init.
    m_pRows->SetUserWhere(("qrs_IdRaport=" + std::to_string(id)).c_str());
    m_pRows->Init(ui::dialogItem(this, kRaportRows));
}

void CRaportDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    // Read outside the try below, so a record that cannot be read is an error for the caller,
    // unlike a user who cannot be found.
    const auto entry = m_pObject->Rows(0);
    controls::DLX_Text(dx, kRaportOperation, entry, "qrp_Operacja");
    controls::DLX_Text(dx, kRaportPeriod, entry, "qrp_Okres");
    controls::DLX_Text(dx, kRaportDate, entry, "qrp_Data");
    std::string user;
    try {
        const Variant id = entry->fields()["qrp_IdUzytkownik"].value();
        // An entry without a user has a NULL id, so no connection is asked for and no query runs.
        const auto connection =
            id.vt() == VT_I4 ? interfaces::OfficeConnectionIfAny(m_pObject->DataFactory()) : nullptr;
        if (connection) {
            flg::CFlgScalarQuery name(connection, ado::adVarChar, 101);
            const Variant found =
                name.Execute("SELECT quz_Nazwisko || ' ' || quz_Imie FROM qpd_Uzytkownik WHERE quz_Id=?", {id});
            // In SQL, || gives NULL if either part of the name is NULL; the result is then no
            // string and the text stays empty.
            if (found.vt() == VT_BSTR)
                user = found.toText();
        }
    } catch (const base::Error&) {
        // A user who is gone, or none: the text stays empty.
    }
    // Stands after the try so that the field is filled in every case, with an empty text when the
    // lookup failed.
    controls::DLX_Text(dx, kRaportUser, user);
}

} // namespace qx::vantel
