// The task dialog on an office database: a monthly deadline is a day of January with the time, and
// a monthly task without a day is refused by the record's validation while the dialog stays open.

#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/tasks/taskdialog.h"
#include "plugins/clients/tasks/taskrecord.h"

#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace qx::entara {
namespace {

using com::Variant;

class ScriptedTask : public CCoZadanie {
public:
    int DoModal(QWidget* parent) override
    {
        CZadanieDlg dialog(this, parent);
        dialog.m_page1.m_now = [] { return com::OleDateTime(2025, 6, 1); };
        QTimer::singleShot(0, [&] {
            script(dialog);
            // A dialog the script left open fails the test rather than waiting for a user.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.EndDialog(IDCANCEL);
            }
        });
        return dialog.DoModal();
    }
    std::function<void(CZadanieDlg&)> script;
};

class TaskDialog : public testing::Test {
protected:
    void SetUp() override { office_.host.app.m_pInfo->m_nUserId = 2; }
    fixtures::ClientsOffice office_;
};

TEST_F(TaskDialog, AMonthlyDeadlineIsTheDayOfJanuaryAtTheTime)
{
    auto task = com::makeObject<ScriptedTask>();
    ASSERT_EQ(static_cast<IFlgItem*>(task.get())->New(office_.host.factory(), Variant()), S_OK);
    std::string firstErrors;
    task->script = [&](CZadanieDlg& dialog) {
        ui::setWindowText(dialog.item(kTaskTitleControl), "Deklaracja „VAT-7”");
        auto* day = qobject_cast<QComboBox*>(dialog.m_page1.item(kTaskDeadlineControl));
        ASSERT_NE(day, nullptr);
        day->setCurrentIndex(-1);
        ui::setWindowText(dialog.m_page1.item(1269), "09:30");
        dialog.HandleOK();
        for (const auto& error : *task->Errors())
            firstErrors += error.strMessage + "\n";
        day->setCurrentIndex(30);
        dialog.HandleOK();
    };
    EXPECT_EQ(static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance()), S_OK);
    EXPECT_EQ(firstErrors, "Proszę wybrać dzień miesiąca.\n");
    const auto row = office_.office.connect()->execute(
        "SELECT qzd_Tytul, to_char(qzd_TerminWykonania, 'YYYY-MM-DD HH24:MI'), qzd_Typ, qzd_IdTworcy FROM qzd__Zadanie");
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->fields()[0L].value().toText(), "Deklaracja „VAT-7”");
    EXPECT_EQ(row->fields()[1L].value().toText(), "2025-01-31 09:30");
    EXPECT_EQ(row->fields()[2L].value().toText(), "0");
    EXPECT_EQ(row->fields()[3L].value().toText(), "2");
}

} // namespace
} // namespace qx::entara
