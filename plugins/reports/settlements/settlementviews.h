#pragma once
// The two settlement summaries as the frame shows them: "Rozliczenia z klientem" (one client, a
// row per component) and "Rozliczenia z klientami" (every active client of the user, a row each),
// both for a month, each with its own connection to the clients' databases.

#include "plugins/reports/settlements/clientdb.h"
#include "plugins/reports/settlements/summaryview.h"

#include <cstdint>
#include <optional>

namespace qx::vantel {

// A summary's title strip whose first parameter is the settled month.
class CMonthFilterDlg : public CZestFilterDlg {
public:
    CMonthFilterDlg(IFlgInstance* instance, const controls::ZEST_PARAMS* params, int count, std::string title);

    // Any day of the month, kept as given; the link shows the month and its year.
    void SetMonth(const com::OleDateTime& day);
    com::Variant Month() const { return m_params[0].m_vValue1; }
    // The month's own editor: a date dialog.
    bool EditParam(int index) override;

protected:
    // The date chosen in the dialog; false when cancelled.
    virtual bool AskDate(com::OleDateTime& date);
};

// The restriction of a user without the right to every client: his own and nobody's clients.
std::optional<std::int32_t> ClientRestriction(IFlgInstance* instance);

class CZestRozliczeniaKlientaFilterDlg : public CMonthFilterDlg {
public:
    explicit CZestRozliczeniaKlientaFilterDlg(IFlgInstance* instance);

    // The chosen client; -1 none.
    std::int32_t Client() const;
    void SetClient(std::int32_t id, const std::string& name);
};

class CZestRozliczeniaKlientaSvcView : public CZestGridView, public CZestSqlTools {
public:
    CZestRozliczeniaKlientaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Rozliczenia z klientem"; }
    CZestFilterDlg& GetFilterDlg() override { return m_wndFilter; }
    std::string GetSummarySql() override;
    HRESULT Compute(std::string& error) override;

    CZestRozliczeniaKlientaFilterDlg m_wndFilter;
};

class CZestRozliczeniaOgolneFilterDlg : public CMonthFilterDlg {
public:
    explicit CZestRozliczeniaOgolneFilterDlg(IFlgInstance* instance);
};

class CZestRozliczeniaOgolneSvcView : public CZestGridView, public CZestSqlTools {
public:
    CZestRozliczeniaOgolneSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Rozliczenia z klientami"; }
    CZestFilterDlg& GetFilterDlg() override { return m_wndFilter; }
    bool CreateBars() override;
    std::string GetSummarySql() override;
    HRESULT Compute(std::string& error) override;

    CZestRozliczeniaOgolneFilterDlg m_wndFilter;
    std::optional<std::int32_t> m_userRestriction;
};

} // namespace qx::vantel
