/*
 * Joins the two settlement views to their parameters, columns and computation. The filter strip
 * holds the month, and for one client also the client, in m_params; Compute reads them at the
 * moment it runs, builds the SQL through GetSummarySql and fills the view's m_pResult. Each view
 * passes itself as the CZestSqlTools, so connections to the clients' databases belong to that
 * view. The constructors give m_pResult its fields before any computation. Columns and recordset
 * meet by field name, so a name changed here must change in the reset functions too.
 */
#include "plugins/reports/settlements/settlementviews.h"

#include "controls/cells/datedialogs.h"
#include "controls/core/dateonly.h"
#include "controls/grid/basegrid.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/reports/common/classes.h"
#include "plugins/reports/common/columns.h"
#include "plugins/reports/services/services.h"
#include "plugins/reports/settlements/cuttexttip.h"
#include "plugins/reports/settlements/settlement.h"

#include <array>

namespace qx::vantel {

using com::OleDateTime;
using com::Variant;
using controls::kDefaultColor;
using controls::ZEST_PARAMS;

namespace {

// Both strips start with this parameter. Its empty dates last just until the CMonthFilterDlg
// constructor sets the current month.
ZEST_PARAMS monthParam()
{
    return {"", "miesiąc", "", "", Variant(OleDateTime()), Variant(OleDateTime()), Variant(std::int32_t(1)), 0, 1, 0,
            controls::ZP_DATE, nullptr, nullptr, 1, 0};
}

// The order is fixed: CMonthFilterDlg takes index 0 for the month, and the client dialog takes
// index 1 for the client. The client's query ends at its condition, because the dialog's
// constructor appends the user's restriction and the sort order.
const std::array<ZEST_PARAMS, 2> kClientParams{{
    monthParam(),
    {"qkh_Id", "klient", "", "wybierz klienta", Variant(std::int32_t(-1)), Variant(std::int32_t(-1)),
     Variant(std::int32_t(-1)), 1, 1, 0, controls::ZP_DB_IDENT, nullptr,
     "SELECT qkh_Id,qkh_NazwaPelna FROM qkh__Kontrahent WHERE qkh_Aktywny", 1, 0},
}};

const std::array<ZEST_PARAMS, 1> kAllClientsParams{{monthParam()}};

const controls::CVelListInfo kClientList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15,
                                         "Klient", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};
// A money column whose values are not added up, neither by the sum row nor by the grid: a sum of
// rates means nothing.
controls::CVelColInfo unsummed(controls::CVelColInfo column)
{
    column.nSumFunction = controls::vsfNone;
    column.nColOption2 = 0;
    return column;
}

// The rates are left out of the sums while the amounts are added up, so the sum under Wartosc is
// what the client owes for the month.
const std::array<controls::CVelColInfo, 4> kClientColumns{
    listColumn({1, "Skladnik", "Składnik", 100, true}),
    keeping(unsummed(listColumn({2, "Stawka", "Stawka", 50, true, 0, nullptr, nullptr, true})), 3),
    listColumn({3, "Liczba", "Liczba", 50, true, 0, nullptr, nullptr, false, nullptr, true}),
    keeping(listColumn({4, "Wartosc", "Kwota", 50, true, 0, nullptr, nullptr, true}), 3),
};

// Eleven columns, eight of them amounts that show whole: they keep their widths (together about what
// a main window of 1024 pixels gives the list), and a narrower list scrolls sideways under its sums,
// where stretching would leave the client's name no room.
const controls::CVelListInfo kAllClientsList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15,
                                             "Klienci", kDefaultColor, kDefaultColor, nullptr, nullptr, 0, "", 1};

// Returns one vector that lives to the program's end. The view's constructor passes its data
// pointer on to the base class, so a vector returned by value would leave that pointer dangling.
const std::vector<controls::CVelColInfo>& allClientsColumns()
{
    static const std::vector<controls::CVelColInfo> columns = [] {
    std::vector<controls::CVelColInfo> columns{
        listColumn({1, "Id", "id", 0, false}),
        listColumn({2, "Klient", "Klient", 170, true}),
        // Wide enough for a grouped NIP; a status cut by its width shows whole in its tip.
        listColumn({3, "NIP", "NIP", 86, true}),
        listColumn({4, "Status", "Status", 120, true}),
    };
    // Numbers go on after the four columns above: the seven components take 5 to 11 and Suma gets
    // 12. A component added to kComponents moves Suma by one.
    std::int32_t id = 5;
    for (const SettlementComponent& component : kComponents)
        columns.push_back(listColumn(
            {id++, component.field, component.caption, 60, true, 0, nullptr, nullptr, true, component.shortCaption}));
    columns.push_back(listColumn({id, "Suma", "Kwota do zapłaty dla klienta", 72, true, 0, nullptr, nullptr, true,
                                  "Do zapłaty"}));
    return columns;
    }();
    return columns;
}

} // namespace

CMonthFilterDlg::CMonthFilterDlg(IFlgInstance* instance, const ZEST_PARAMS* params, int count, std::string title)
    : CZestFilterDlg(instance, params, count, std::move(title))
{
    // A new strip stands on the first day of the current month.
    SetMonth(controls::GetDateOnly(controls::DATE_MONTH_START, OleDateTime::now()));
    m_wndParams.m_bOperatorText = 0;
}

// Both ends of the parameter's range get the same day. Given the 15th of March, the link shows the
// month's name and year, while the value keeps the 15th, on which the date dialog then opens
// again.
void CMonthFilterDlg::SetMonth(const OleDateTime& day)
{
    auto& month = m_params[0];
    month.m_strValueText = day.format("%B %Y");
    month.m_vValue1 = month.m_vValue2 = Variant(day);
    ShowParams();
}

// The argument is both the day the dialog starts on and its result; a cancel leaves it untouched.
// Being virtual, it lets a derived class supply a date without the dialog.
bool CMonthFilterDlg::AskDate(OleDateTime& date)
{
    controls::CDowolnaDataDlg dialog;
    dialog.m_date = date;
    if (dialog.DoModal() != IDOK)
        return false;
    date = dialog.m_date;
    return true;
}

// False means that the parameter was not handled here, as with the client at index 1. A cancelled
// dialog still returns true: the month was handled and simply stays as it was.
bool CMonthFilterDlg::EditParam(int index)
{
    if (index != 0)
        return false;
    // The dialog opens on the day the month holds; a value that is no date gives an invalid date.
    OleDateTime date;
    if (const auto day = monthDay(Month()))
        date = *day;
    else
        date.setStatus(com::ValueStatus::invalid);
    if (AskDate(date))
        SetMonth(date);
    return true;
}

// The right is checked first, and the user's id is read just when it is refused. An empty result
// adds no condition to the queries, a number narrows them to that user's clients and those of
// nobody.
std::optional<std::int32_t> ClientRestriction(IFlgInstance* instance)
{
    com::Bstr refusal;
    if (!instance || SUCCEEDED(instance->CheckRight(kRightAllClients, &refusal)))
        return std::nullopt;
    long user = 0;
    const auto login = com::ComPtr<IFlgInstance>(instance).tryAs<IFlgLoginInfo>();
    if (!login || FAILED(login->get_UserId(&user)))
        return std::nullopt;
    return std::int32_t(user);
}

CZestRozliczeniaKlientaFilterDlg::CZestRozliczeniaKlientaFilterDlg(IFlgInstance* instance)
    : CMonthFilterDlg(instance, kClientParams.data(), int(kClientParams.size()), "Rozliczenia z klientem")
{
    // Works on the dialog's own parameter, not on the constant table. The order of the two
    // additions matters: the restriction continues the WHERE clause, and ORDER BY has to come
    // last. For user 7 the query gains the bracketed test for 7 or null, then the sort by name.
    std::string& list = m_params[1].m_strSource;
    if (const auto user = ClientRestriction(instance))
        list += " AND (qkh_IdUzytkownik=" + std::to_string(*user) + " OR qkh_IdUzytkownik IS NULL)";
    list += " ORDER BY qkh_NazwaPelna";
}

std::int32_t CZestRozliczeniaKlientaFilterDlg::Client() const
{
    const Variant& id = m_params[1].m_vValue1;
    // The type is tested before the number is taken; a value of another type, such as an empty
    // one, counts as no client chosen.
    return id.vt() == VT_I4 ? id.get<VT_I4>() : -1;
}

// The name is shown as given and is not looked up, so the caller must pass the one that belongs to
// the id.
void CZestRozliczeniaKlientaFilterDlg::SetClient(std::int32_t id, const std::string& name)
{
    m_params[1].m_vValue1 = Variant(id);
    m_params[1].m_strValueText = name;
    ShowParams();
}

CZestRozliczeniaKlientaSvcView::CZestRozliczeniaKlientaSvcView(flg::CComFlgService* service, IFlgFrame* frame,
                                                               IFlgInstance* instance)
    : CZestGridView(service, frame, instance, "Raporty.RozliczeniaKlienta", &kClientList, kClientColumns.data(),
                    int(kClientColumns.size())),
      m_wndFilter(instance)
{
    resetOneClientResult(*m_pResult);
}

HRESULT CZestRozliczeniaKlientaSvcView::Compute(std::string& error)
{
    // The work runs inside the guard because computeOneClient throws when the client's database
    // cannot be reached. The office connection is asked for anew at each computation, not kept by
    // the view.
    return ComputeGuarded(error, [&] {
        const auto office = interfaces::RequireOfficeConnection(Instance());
        computeOneClient(*m_pResult, office, GetSummarySql(), settlementMonth(m_wndFilter.Month()), *this);
    });
}

// Built from the choice of the moment, so a client changed in the strip takes effect at the next
// computation.
std::string CZestRozliczeniaKlientaSvcView::GetSummarySql() { return oneClientSql(m_wndFilter.Client()); }

CZestRozliczeniaOgolneFilterDlg::CZestRozliczeniaOgolneFilterDlg(IFlgInstance* instance)
    : CMonthFilterDlg(instance, kAllClientsParams.data(), int(kAllClientsParams.size()), "Rozliczenia z klientami")
{
}

// Both calls of allClientsColumns reach the same vector, so pointer and count agree. The
// restriction is read once, here: a right changed later is noticed by the next view, not by this
// one.
CZestRozliczeniaOgolneSvcView::CZestRozliczeniaOgolneSvcView(flg::CComFlgService* service, IFlgFrame* frame,
                                                             IFlgInstance* instance)
    : CZestGridView(service, frame, instance, "Raporty.RozliczeniaOgolne", &kAllClientsList,
                    allClientsColumns().data(), int(allClientsColumns().size())),
      m_wndFilter(instance), m_userRestriction(ClientRestriction(instance))
{
    resetAllClientsResult(*m_pResult);
}

bool CZestRozliczeniaOgolneSvcView::CreateBars()
{
    if (!CZestGridView::CreateBars())
        return false;
    // A status names what a client's total leaves out and why, seldom within the column's width.
    if (controls::CBaseGrid* grid = m_wndList.Grid())
        CutTextTip::Install(*grid, "Status");
    return true;
}

HRESULT CZestRozliczeniaOgolneSvcView::Compute(std::string& error)
{
    return ComputeGuarded(error, [&] {
        const auto office = interfaces::RequireOfficeConnection(Instance());
        // One client out of reach does not end this computation, as it does in the other view; its
        // row says so in Status.
        computeAllClients(*m_pResult, office, GetSummarySql(), settlementMonth(m_wndFilter.Month()), *this);
    });
}

// The month is no part of this query: it goes to computeAllClients as a separate argument and is
// applied when each client is settled.
std::string CZestRozliczeniaOgolneSvcView::GetSummarySql() { return allClientsSql(m_userRestriction); }

template <>
flg::CFlgServiceView* CCoZestRozliczeniaKlientaSvc::CreateViewObject()
{
    return new CZestRozliczeniaKlientaSvcView(this, Frame(), Instance());
}

// Each service has its own specialization, which decides the view made for it; a new view is made
// at every call.
template <>
flg::CFlgServiceView* CCoZestRozliczeniaOgolneSvc::CreateViewObject()
{
    return new CZestRozliczeniaOgolneSvcView(this, Frame(), Instance());
}

} // namespace qx::vantel
