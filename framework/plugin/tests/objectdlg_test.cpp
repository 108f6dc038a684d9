// The dialog of a record object: read-only for a record only shown, validation errors on its
// controls, the save through the object, and the object's window while the dialog runs.

#include "flg_test_support.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/objdetails.h"
#include "framework/plugin/object/objectdlg.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// Opens an order's dialog as Edit or Show opens it and works it from inside its own modal loop.
// DialogOrder::DoModal builds the dialog on the template registered here and queues a timer, which
// hands the running dialog to the test's script. The script has to end the dialog, by an accepted
// HandleOK or by EndDialog, because Edit or Show returns only then. What it sees goes into locals
// of the test, checked after the call along with the database rows.
void registerOrderTemplate()
{
    qx::controls::RegisterDialogTemplate(
        qx::controls::TemplateKey(kOrderDialog),
        qx::ui::DialogTemplate{"Zlecenie",
                               {200, 60},
                               WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               8,
                               {{"Static", "Nazwa:", 0xFFFF, {7, 9, 40, 8}, kTabStopChild},
                                {"Edit", "", static_cast<int>(kOrderNameControl), {50, 7, 140, 12}, kTabStopChild | WS_BORDER},
                                {"Button", "OK", IDOK, {86, 40, 50, 14}, kTabStopChild},
                                {"Button", "Anuluj", IDCANCEL, {140, 40, 50, 14}, kTabStopChild}}});
}

class OrderDialog : public OrderNameExchange<CFlgObjectDlg> {
public:
    OrderDialog(CComFlgObject* object, QWidget* parent) : OrderNameExchange(object, kOrderDialog, parent) {}
};

// The order whose dialog is driven by a script while it runs.
class DialogOrder : public CTestZlecenie {
public:
    int DoModal(QWidget* parent) override
    {
        OrderDialog dialog(this, parent);
        // Queued before the loop starts, so it fires once dialog.DoModal() processes events. The
        // captures by reference hold because the dialog stays on this stack frame until the loop
        // has ended.
        QTimer::singleShot(0, [&] {
            QWidget* window = nullptr;
            GetWindow(&window);
            // Noted before the script runs, since the script ends the dialog and the object then
            // gives up its window.
            windowWhileOpen = window;
            script(dialog);
        });
        return dialog.DoModal();
    }
    HRESULT OnValidate() override
    {
        // Thrown ahead of the base validation, so no error is put on a control. A script can
        // switch this on and off to make the same dialog fail first and pass later.
        if (validationLost) throw qx::base::Error(E_FAIL, "Połączenie z serwerem baz danych zostało przerwane.");
        return CTestZlecenie::OnValidate();
    }
    // Must be set before the dialog runs: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(OrderDialog&)> script;
    QWidget* windowWhileOpen = nullptr;
    bool validationLost = false;
};

// An order whose dialog carries a menu with a command of the order's own.
class MenuOrder : public DialogOrder {
public:
    // One number ties together the menu item, the handler and the WM_COMMAND that the test sends.
    static constexpr UINT kRecount = 3300;
    MenuOrder() { commands.onCommand(kRecount, [this] { ++recounts; }); }
    QMenu* GetDialogMenu() override
    {
        auto* menu = new QMenu;
        qx::ui::appendCommand(qx::ui::appendPopup(menu, "&Zlecenie"), kRecount, "&Przelicz");
        return menu;
    }
    // The order's part in the dialog's command routing: a message is looked up in commands, where
    // only kRecount has a handler.
    bool OnDialogCmdMsg(qx::ui::CommandMessage& message) override { return commands.onCmdMsg(message); }
    qx::ui::CommandTarget commands;
    int recounts = 0;
};

class ObjectDialogTest : public ::testing::Test {
protected:
    void SetUp() override { registerOrderTemplate(); }
    // GoogleTest makes a new fixture for each test, so an order saved by New gets key 1 every
    // time.
    OrderDatabase db;
};

TEST_F(ObjectDialogTest, MissingNameKeepsTheDialogOpenThenTheSaveGoesThrough)
{
    auto order = qx::com::makeObject<DialogOrder>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    // Starts at a value no count can have, so a count that was never read cannot pass for the
    // expected 1.
    long errorsAfterFirstOk = -1;
    order->script = [&](OrderDialog& dialog) {
        dialog.HandleOK();
        order->GetErrorCount(&errorsAfterFirstOk);
        qx::ui::setWindowText(dialog.item(kOrderNameControl), "Zlecenie z dialogu");
        dialog.HandleOK();
    };
    // The cast picks the Edit that runs the dialog; IFlgItem has an Edit of its own, without
    // arguments.
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Edit(nullptr, db.host.instance()), S_OK);
    EXPECT_EQ(errorsAfterFirstOk, 1);
    EXPECT_NE(order->windowWhileOpen, nullptr);
    // Starts as the old window, so the null checked below must have been written by GetWindow.
    QWidget* after = order->windowWhileOpen;
    order->GetWindow(&after);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie z dialogu|NULL|NULL|0|\n");
}

// The object's own menu command stands enabled in its dialog's menu, and runs once when chosen.
TEST_F(ObjectDialogTest, TheObjectsMenuCommandIsOfferedAndRunsInItsDialog)
{
    auto order = qx::com::makeObject<MenuOrder>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    bool enabled = false;
    order->script = [&](OrderDialog& dialog) {
        auto* bar = dialog.findChild<QMenuBar*>();
        QMenu* popup = bar && !bar->actions().isEmpty() ? bar->actions().front()->menu() : nullptr;
        ASSERT_NE(popup, nullptr);
        qx::ui::updateMenuCommands(popup, dialog, true);
        enabled = popup->actions().front()->isEnabled();
        // A high word of 0 marks the command as coming from a menu, as if the user had chosen the
        // item.
        qx::ui::sendMessage(&dialog, WM_COMMAND, MAKEWPARAM(MenuOrder::kRecount, 0), 0);
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(order.get())->Edit(nullptr, db.host.instance());
    EXPECT_TRUE(enabled) << "the object's command was shown disabled";
    EXPECT_EQ(order->recounts, 1);
}

// A validation that fails on an error (the connection lost while the dialog was open) marks no
// field: OK keeps the dialog open without a word, and the cause goes to the log.
TEST_F(ObjectDialogTest, AValidationFailingOnAnErrorKeepsTheDialogOpenAndLogsWhy)
{
    auto order = qx::com::makeObject<DialogOrder>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    auto recording = std::make_unique<qx::app::testing::RecordingProgress>();
    // The reference stays good after the move below: the unique_ptr changes hands, the recorder
    // itself stays where it is.
    const auto& tips = recording->tips;
    db.host.app.m_pProgress = std::move(recording);
    std::size_t tipsAfterFirstOk = 1;
    bool openAfterFirstOk = false;
    std::vector<std::string> logged;
    order->script = [&](OrderDialog& dialog) {
        qx::ui::setWindowText(dialog.item(kOrderNameControl), "Zlecenie");
        order->validationLost = true;
        {
            // The scope limits the collecting to the first OK, so the single warning expected
            // below belongs to the failed validation.
            const LoggedWarnings warnings;
            dialog.HandleOK();
            logged = warnings.collected();
        }
        openAfterFirstOk = dialog.isVisible();
        tipsAfterFirstOk = tips.size();
        // With the error gone the same dialog can be accepted, which also ends the modal loop.
        order->validationLost = false;
        dialog.HandleOK();
    };
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Edit(nullptr, db.host.instance()), S_OK);
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(tipsAfterFirstOk, 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("Połączenie z serwerem baz danych zostało przerwane."), std::string::npos)
        << logged.front();
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie|NULL|NULL|0|\n") << "saved once the validation passed";
}

TEST_F(ObjectDialogTest, RecordOnlyShownIsReadOnlyAndOkSavesNothing)
{
    db.storeOrder();
    auto order = qx::com::makeObject<DialogOrder>();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    bool editable = true;
    order->script = [&](OrderDialog& dialog) {
        auto* name = qobject_cast<QLineEdit*>(dialog.item(kOrderNameControl));
        editable = name && name->isEnabled() && !name->isReadOnly();
        // Set by code, not typed, so OK meets a changed text that it must not save: the row keeps
        // "Zlecenie A".
        qx::ui::setWindowText(dialog.item(kOrderNameControl), "Zmiana");
        dialog.HandleOK();
    };
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Show(nullptr, db.host.instance()), S_OK);
    EXPECT_FALSE(editable);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");
}

// An order without its address: the records that hang under the rows of their parent.
class DetailsOrder : public DialogOrder {
public:
    DetailsOrder() { SetDefinitions(kOrderDefinitions, kAddress); }
};

TEST_F(ObjectDialogTest, DetailsShowTheObjectsRecordsThroughItsRecordsetSource)
{
    db.storeOrder(15);
    auto order = qx::com::makeObject<DetailsOrder>();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{15})), S_OK);
    std::vector<std::string> tree;
    bool detailsShown = false;
    order->script = [&](OrderDialog& dialog) {
        // ShowObjectDetails runs a modal loop of its own, so its visitor is queued before the
        // call. By the time it fires, the active modal widget is the details dialog and no longer
        // the order's.
        QTimer::singleShot(0, [&] {
            auto* details = dynamic_cast<qx::controls::CObjDetailsDlg*>(QApplication::activeModalWidget());
            detailsShown = details != nullptr;
            if (!details) {
                // Whatever came up in its place (the message of a failure) must not wait for a user.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            tree = details->TreeLines();
            details->EndDialog(IDCANCEL);
        });
        dialog.ShowObjectDetails();
        dialog.HandleOK();
    };
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Show(nullptr, db.host.instance()), S_OK);
    ASSERT_TRUE(detailsShown);
    // Two spaces of indent a level: order 15 holds records 10 and 11, 20 hangs under 10 with 30
    // below it, and 21 hangs under 11.
    EXPECT_EQ(tree, (std::vector<std::string>{"15    qzl_id", "  10    qpo_id", "    20    qpu_id", "      30    qzz_id",
                                              "  11    qpo_id", "    21    qpu_id"}))
        << "each record by its number and key field, under the record it belongs to";
}

} // namespace
} // namespace qx::flg::testing
