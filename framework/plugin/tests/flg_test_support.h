#pragma once
// Helpers of the plug-in framework's tests: a host (the application framework's own, recording the
// change notifications it broadcasts), an office database with the test plug-in's tables, and a
// small frame that records what services merge into it.

#include "controls/dialogs/ddx.h"
#include "controls/testing/loggedwarnings.h"
#include "framework/app/tests/test_support.h"
#include "framework/plugin/object/objectdlg.h"
#include "framework/plugin/service/titlewnd.h"
#include "framework/plugin/tests/testplugin/testobjects.h"
#include "platform/ado/com_objects.h"
#include "platform/com/class_registry.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"
#include "platform/xml/document.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <set>
#include <string>
#include <vector>

namespace qx::flg::testing {

// The style of a dialog template's control that the tab key reaches.
constexpr DWORD kTabStopChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

struct Notification {
    CLSID clsid;
    long kind;
    qx::com::Variant id;
};

class RecordingApp : public qx::app::CRtWinApp {
public:
    using CRtWinApp::CRtWinApp;
    HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id) override
    {
        notifications.push_back({clsid, kind, id});
        return S_OK;
    }
    // The frame's configuration as the frame answers XPath queries on it.
    HRESULT SelectConfigNode(const char* xpath, qx::xml::Node* node) override
    {
        if (!configuration.root()) return E_FAIL;
        *node = configuration.root().selectSingleNode(xpath);
        return *node ? S_OK : E_POINTER;
    }
    long IsProgIdEnabled(const char* progId) override { return unavailable.contains(progId ? progId : "") ? 0 : 1; }

    std::vector<Notification> notifications;
    qx::xml::Document configuration;
    std::set<std::string> unavailable;
};

// The host of one test: the application object with a session and a data factory.
struct FlgHost {
    FlgHost()
    {
        app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
        app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
    }
    IFlgInstance* instance() { return app.Instance(); }
    // The host pointer services and objects receive.
    IUnknown* factory() { return app.Instance(); }
    void denyRight(long right) { app.m_pInfo->m_mapUnavailableRights[right] = "Prawo testowe"; }
    // A record lock let go is sent without waiting: once its answer is read, its row is gone for
    // everyone else too.
    void settleLocks()
    {
        qx::com::ComPtr<IDispatch> handle;
        if (app.m_pDataFactory->GetConnection(1, handle.put()) == S_OK)
            if (const auto connection = qx::ado::connectionOf(handle.get())) connection->collectDetached();
    }

    int argc = 1;
    char name[8] = "qx_test";
    char* argv[2] = {name, nullptr};
    RecordingApp app{argc, argv};
};

// A database of the test run with the office schema and the order's tables, and a host logged in to it.
struct OrderDatabase {
    OrderDatabase()
    {
        office.database.exec(kOrderSchema);
        connect(host);
    }
    void connect(FlgHost& h)
    {
        const HRESULT hr = h.app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(office.connect()).get());
        if (FAILED(hr)) throw qx::base::Error(hr, "Nie można połączyć gospodarza testu.");
    }
    std::string rows(std::string_view table, std::string_view key) const { return office.rows(table, key); }
    // An order stored by plain SQL: items 10 and 11, remarks 20 (on 10) and 21 (on 11), attachment
    // 30 on remark 20, address 40.
    void storeOrder(std::int32_t id = 1) const
    {
        office.database.exec("INSERT INTO qt_Adres VALUES (40, 'Kraków');"
                             "INSERT INTO qt_Zlecenie VALUES (" + std::to_string(id) + ", 'Zlecenie A', 40, 12.5, 1);"
                             "INSERT INTO qt_Pozycja VALUES (10, " + std::to_string(id) + ", 'pierwsza'), (11, " +
                             std::to_string(id) + ", 'druga');"
                             "INSERT INTO qt_Uwaga VALUES (20, 10, 'uwaga 1'), (21, 11, 'uwaga 2');"
                             "INSERT INTO qt_Zalacznik VALUES (30, 20, 'skan.pdf');"
                             "INSERT INTO pd_Identyfikator VALUES ('qt_Zlecenie', 100), ('qt_Pozycja', 100),"
                             " ('qt_Uwaga', 100), ('qt_Zalacznik', 100), ('qt_Adres', 100), ('qt_ZlecenieHist', 0);");
    }

    qx::app::testing::OfficeDatabase office;
    FlgHost host;
};

// A frame for services: its window, the menu items merged into it, its tool buttons and the services
// fired through it.
// The frame's window as the program's frame answers a list's key notifications: their code is a
// record command, which goes to the view (the child 0xE900) as a command.
class TestFrameWindow : public qx::ui::WindowT<QWidget> {
public:
    TestFrameWindow()
    {
        onMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            const UINT code = HIWORD(wParam);
            if (!lParam) return 0;
            notifications.push_back(code);
            if (QWidget* view = qx::ui::dialogItem(this, 0xE900); view && code >= 13312 && code <= 13407)
                qx::ui::sendMessage(view, WM_COMMAND, code, 0);
            return 0;
        });
    }
    // As the program's frame, offers the keys to a service, when a test gives one.
    bool preTranslateMessage(QEvent* event) override
    {
        if (!keysTo || offering) return false;
        offering = true;
        MSG message{QApplication::focusWidget(), event};
        const bool translated = keysTo->PreTranslateMessage(&message) == S_OK;
        offering = false;
        return translated;
    }
    // As the program's frame, asks the view it shows to bring a command's item up to date.
    bool onCmdMsg(qx::ui::CommandMessage& message) override
    {
        if (message.code == qx::ui::CN_UPDATE_COMMAND_UI)
            if (auto* view = dynamic_cast<qx::ui::CommandTarget*>(qx::ui::dialogItem(this, 0xE900));
                view && view->onCmdMsg(message))
                return true;
        return qx::ui::WindowT<QWidget>::onCmdMsg(message);
    }
    std::vector<UINT> notifications;
    IFlgServiceView* keysTo = nullptr;
    bool offering = false;
};

class TestFrame : public qx::com::ObjectRoot, public IFlgFrame {
public:
    HRESULT GetWindow(QWidget** window) override
    {
        *window = &this->window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetServiceMenu(QMenu* menu) override
    {
        menuText.clear();
        if (menu) describe(menu, "");
        return S_OK;
    }
    HRESULT AddToolButton(UINT command, const QPixmap*, long, const char* text, long) override
    {
        buttons.push_back(std::to_string(command) + ":" + (text ? text : ""));
        return S_OK;
    }
    HRESULT AddStatusText(UINT id, const char*, long) override
    {
        statusTexts.push_back(id);
        return S_OK;
    }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT FireService(REFCLSID clsid, const qx::com::Variant& context) override
    {
        fired.push_back({clsid, 0, context});
        return S_OK;
    }
    HRESULT GetActiveServiceView(IFlgServiceView**) override { return E_NOTIMPL; }

    // "text=id" per item, pop-ups with their items indented, one per line.
    std::string menuText;
    std::vector<std::string> buttons;
    std::vector<UINT> statusTexts;
    std::vector<Notification> fired;
    TestFrameWindow window;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        using qx::com::AnsweredBy;
        return qx::com::interfaceFromMap<IFlgFrame, AnsweredBy<IFlgWnd, IFlgFrame>, AnsweredBy<IOleWindow, IFlgFrame>>(
            this, iid);
    }

private:
    void describe(QMenu* menu, const std::string& indent)
    {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                menuText += indent + "-\n";
                continue;
            }
            menuText += indent + action->text().toStdString() + "=" + std::to_string(qx::ui::commandId(action)) + "\n";
            if (action->menu()) describe(action->menu(), indent + "  ");
        }
    }
};

using qx::controls::testing::LoggedWarnings;

// A dialog or page of the order that exchanges the order's name with its name field.
template <class Base>
class OrderNameExchange : public Base {
public:
    using Base::Base;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override
    {
        qx::controls::DLX_Text(dx, kOrderNameControl,
                               this->m_pObject->Rows(kOrder)->fields()["qzl_Nazwa"].value().toText());
    }
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override
    {
        std::string name;
        qx::controls::DSX_Text(dx, kOrderNameControl, name);
        auto master = this->m_pObject->Rows(kOrder);
        master->fields()["qzl_Nazwa"].setValue(name.empty() ? qx::com::Variant::null() : qx::com::Variant(name));
        master->update();
    }
};

// The items of the drop-down menu a link carries, joined by ", "; empty when it has none.
inline std::string LinkMenuText(QWidget* link)
{
    QStringList items;
    if (const auto* menu = reinterpret_cast<const QMenu*>(qx::ui::sendMessage(link, WM_FLG_LINKGETMENU)))
        for (const QAction* action : menu->actions())
            items << action->text();
    return items.join(", ").toStdString();
}

// Chooses the item of a link's drop-down menu as the user does: the link is told the item's command.
// False when the menu has no such item.
inline bool ChooseLinkMenuItem(QWidget* link, const std::string& text)
{
    const auto* menu = reinterpret_cast<const QMenu*>(qx::ui::sendMessage(link, WM_FLG_LINKGETMENU));
    if (!menu) return false;
    for (const QAction* action : menu->actions())
        if (action->text().toStdString() == text) {
            qx::ui::sendMessage(link, WM_COMMAND, MAKEWPARAM(qx::ui::commandId(action), 0), 0);
            return true;
        }
    return false;
}

} // namespace qx::flg::testing
