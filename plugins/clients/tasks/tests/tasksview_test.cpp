// The tasks view on an office database: occurrences of the chosen month, an occurrence marked done
// from the list, and the views' performer filters.

#include "controls/grid/basecustgridcfg.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/tasks/itaskstate.h"
#include "plugins/clients/tasks/tasksview.h"
#include "plugins/clients/tasks/templatesview.h"

#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::entara {
namespace {

using com::OleDateTime;
using com::Variant;

template <class ViewT>
class ViewService : public flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kZadaniaSvc.clsid; }
    flg::CFlgServiceView* CreateViewObject() override { return new ViewT(this, Frame(), Instance()); }
    ViewT* view() const { return static_cast<ViewT*>(View()); }
};

template <class ViewT>
class TaskViews : public testing::Test {
protected:
    void SetUp() override
    {
        office_.host.app.m_pInfo->m_nUserId = 2;
        office_.exec("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ, qzd_TerminWykonania, qzd_IdWykonawcy) VALUES "
                     "(100, 'VAT-7', 0, '2024-01-25 10:00', 2), (200, 'Bilans', 1, '2024-03-31 12:00', 1);"
                     "INSERT INTO qzd_ZadanieKh VALUES (1, 100, 1), (2, 100, 3), (3, 200, 2);");
        ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
        ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        view_ = service_->view();
        frame_->window.show();
        view_->show();
    }
    void TearDown() override { service_->Destroy(); }
    // Every row's fields, rows in the order of their texts (the grid sorts as the user chose).
    std::string rows(const std::vector<const char*>& fields)
    {
        std::vector<std::string> lines;
        auto* rs = view_->m_wndList.GetRS();
        if (!rs || rs->recordCount() <= 0)
            return {};
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            std::string line;
            for (const char* field : fields)
                line += rs->fields()[field].value().toText() + "|";
            lines.push_back(line + " ");
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const auto& line : lines)
            text += line;
        return text;
    }

    fixtures::ClientsOffice office_;
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame_ = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<ViewService<ViewT>>> service_ = com::makeObject<ViewService<ViewT>>();
    ViewT* view_ = nullptr;
};

using TasksView = TaskViews<CZadaniaSvcView>;
using TemplatesView = TaskViews<CZadaniaWzorceSvcView>;

// The column choice offers what a list can show; the identifiers it reads for its commands are not
// among them.
template <class ViewT>
void ExpectNoIdentifierOffered(ViewT& view, const std::vector<std::string>& identifiers)
{
    controls::CBaseCustGridCfg* columns = view.m_wndList.GetCfg();
    ASSERT_TRUE(columns);
    QListWidget offered;
    columns->FillAwaiableColumnsCheckListBox(&offered);
    ASSERT_GT(offered.count(), 0);
    for (int row = 0; row < offered.count(); ++row)
        EXPECT_EQ(std::count(identifiers.begin(), identifiers.end(), offered.item(row)->text().toStdString()), 0)
            << offered.item(row)->text().toStdString() << " is offered";
}

TEST_F(TasksView, TheColumnChoiceOffersNoIdentifier) { ExpectNoIdentifierOffered(*view_, {"Id", "IdKontrahent"}); }

TEST_F(TemplatesView, TheColumnChoiceOffersNoIdentifier)
{
    ExpectNoIdentifierOffered(*view_, {"qzd_Id", "qzd_IdTworcy", "qzd_IdWykonawcy"});
}

TEST_F(TasksView, ListsTheMonthsOccurrencesAndMarksOneDone)
{
    auto& filter = view_->m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.LoadData();
    view_->RefreshData();
    EXPECT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|1|0| 100|3|0| 200|2|0| ");

    ASSERT_TRUE(view_->m_wndList.Grid()->MoveToID(Variant(std::int32_t(100)), 1, 1));
    view_->OnDone();
    ASSERT_EQ(office_.host.app.notifications.size(), 1u);
    const auto& sent = office_.host.app.notifications[0];
    view_->OnFrameEvent(sent.clsid, sent.kind, sent.id);
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_IdKontrahent"), "100|1|2024|3|-1|\n");
    EXPECT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|1|1| 100|3|0| 200|2|0| ");
}

TEST_F(TasksView, AUserWithoutTheRightSeesOnlyHisAndNobodysClients)
{
    office_.host.denyRight(kRightAllClients);
    service_->Destroy();
    service_ = com::makeObject<ViewService<CZadaniaSvcView>>();
    ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    view_->m_wndFilter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(view_->m_wndFilter.ChoosePeriod(tpMonth));
    view_->m_wndFilter.LoadData();
    view_->RefreshData();
    // Client 2 is the head user's own.
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "100|1| 100|3| ");
}

TEST_F(TemplatesView, ShowsTheUsersOwnTasksOrEveryTask)
{
    EXPECT_EQ(rows({"qzd_Id", "qzd_Wykonawca"}), "100|Żak Ewa| ");
    view_->m_wndFilter.m_nPerformer = kAnyId;
    view_->m_wndFilter.LoadData();
    view_->RefreshData();
    EXPECT_EQ(rows({"qzd_Id"}), "100| 200| ");
}

} // namespace
} // namespace qx::entara
