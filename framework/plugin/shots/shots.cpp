// Screenshots of the plug-in framework's windows in both looks of the control library: the split
// service view with a list of orders above (or beside) the details of the current one; a list view
// with its title strip, filter band and band of details; a lookup dialog as a plain picker and with
// a receiver; a tabbed dialog.

#include "controls/core/hooksupp.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/shots/shotkit.h"
#include "framework/plugin/object/propgriddlg.h"
#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/lookupdlg.h"
#include "framework/plugin/service/splitview.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableWidget>

#include <array>
#include <memory>

using namespace qx::flg;
using qx::com::Variant;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr UINT kTitle = 900;
constexpr UINT kFilter = 901;
constexpr UINT kDetails = 902;
constexpr UINT kDetailsPage = 903;
constexpr UINT kLookup = 904;
constexpr UINT kSheet = 905;
constexpr UINT kClientPage = 906;
constexpr UINT kAddressPage = 907;
constexpr int kCaption = 9001;
constexpr int kGroupCombo = 9011;
constexpr int kDetailsText = 9031;
constexpr int kListPlaceholder = 9041;
constexpr int kDetailsBandId = 0xE803;

struct Order {
    int id;
    const char* number;
    const char* client;
    const char* amount;
};
constexpr std::array<Order, 4> kOrders{{{10, "1/2026", "Biuro Rachunkowe „Żuraw” Sp. z o.o.", "1 234,50"},
                                        {20, "2/2026", "Zakład Ślusarski Łukasz Gęś", "860,00"},
                                        {30, "3/2026", "Piekarnia Źródełko", "312,40"},
                                        {40, "4/2026", "Hurtownia Ćma", "12 000,00"}}};

void registerTemplates()
{
    using qx::controls::RegisterDialogTemplate;
    using qx::controls::TemplateKey;
    constexpr DWORD tab = kChild | WS_TABSTOP;
    RegisterDialogTemplate(TemplateKey(kTitle),
                           {"", {300, 22}, WS_CHILD, 8,
                            {{"Static", "Zlecenia klientów", kCaption, {4, 3, 120, 14}, kChild},
                             {"Static", "Dodaj", static_cast<int>(ID_OBJECT_ADD), {140, 6, 30, 9}, kChild},
                             {"Static", "Popraw", static_cast<int>(ID_OBJECT_EDIT), {175, 6, 30, 9}, kChild},
                             {"Static", "Pokaż", static_cast<int>(ID_OBJECT_SHOW), {210, 6, 30, 9}, kChild}}});
    // The filter's controls stand for the library's links, which answer the width of their text.
    RegisterDialogTemplate(TemplateKey(kFilter),
                           {"", {300, 14}, WS_CHILD, 8,
                            {{"Static", "Grupa:", 9010, {4, 3, 26, 9}, kChild},
                             {"Static", "wszystkie", kGroupCombo, {32, 3, 60, 9}, kChild},
                             {"Static", "Status:", 9012, {100, 3, 40, 9}, kChild},
                             {"Static", "aktywne", 9013, {145, 3, 40, 9}, kChild}}});
    RegisterDialogTemplate(TemplateKey(kDetails),
                           {"", {366, 52}, WS_CHILD, 8,
                            {{"SysTabControl32", "", static_cast<int>(kPropertyTabId), {0, 0, 366, 52}, tab}}});
    RegisterDialogTemplate(TemplateKey(kDetailsPage),
                           {"Kontrahent", {356, 34}, WS_CHILD, 8,
                            {{"Static", "", kDetailsText, {4, 4, 280, 26}, kChild}}});
    RegisterDialogTemplate(TemplateKey(kLookup),
                           {"Wybór zlecenia", {230, 140}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                            {{"Static", "", kListPlaceholder, {5, 5, 220, 110}, tab},
                             {"Button", "OK", IDOK, {120, 120, 50, 14}, tab | BS_DEFPUSHBUTTON},
                             {"Button", "Anuluj", IDCANCEL, {175, 120, 50, 14}, tab}}});
    RegisterDialogTemplate(TemplateKey(kSheet),
                           {"Zlecenie 2/2026", {230, 120}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                            {{"SysTabControl32", "", static_cast<int>(kPropertyTabId), {5, 5, 220, 90}, tab},
                             {"Button", "OK", IDOK, {120, 100, 50, 14}, tab | BS_DEFPUSHBUTTON},
                             {"Button", "Anuluj", IDCANCEL, {175, 100, 50, 14}, tab}}});
    RegisterDialogTemplate(TemplateKey(kClientPage),
                           {"Klient", {210, 70}, WS_CHILD, 8,
                            {{"Static", "Nazwa:", 9061, {6, 8, 40, 9}, kChild},
                             {"Edit", "", 9062, {50, 6, 150, 12}, tab | WS_BORDER},
                             {"Static", "Kwota:", 9063, {6, 26, 40, 9}, kChild},
                             {"Edit", "", 9064, {50, 24, 70, 12}, tab | WS_BORDER}}});
    RegisterDialogTemplate(TemplateKey(kAddressPage),
                           {"Adres", {210, 70}, WS_CHILD, 8,
                            {{"Static", "Miejscowość:", 9071, {6, 8, 44, 9}, kChild},
                             {"Edit", "", 9072, {52, 6, 150, 12}, tab | WS_BORDER}}});
}

std::shared_ptr<qx::ado::Recordset> orderRows()
{
    auto rows = qx::ado::Recordset::create();
    rows->fields().append("qzl_Id", qx::ado::adInteger, 4);
    rows->fields().append("qzl_Numer", qx::ado::adVarChar, 20);
    rows->fields().append("qzl_Klient", qx::ado::adVarChar, 100);
    rows->open();
    for (const Order& order : kOrders) {
        rows->addNew();
        rows->fields()[0].setValue(std::int32_t{order.id});
        rows->fields()[1].setValue(order.number);
        rows->fields()[2].setValue(order.client);
        rows->update();
    }
    return rows;
}

// ---- split view

class OrdersSplitView : public CFlgSplitView {
public:
    explicit OrdersSplitView(bool vertical) : CFlgSplitView(nullptr, nullptr, nullptr, {}) { m_bVertical = vertical; }

    QWidget* CreateFirstPane() override
    {
        auto* list = new QListWidget(this);
        for (const Order& order : kOrders)
            list->addItem(QString::fromUtf8("Zlecenie %1 — %2").arg(order.number, QString::fromUtf8(order.client)));
        list->setCurrentRow(1);
        return list;
    }
    QWidget* CreateSecondPane() override
    {
        auto* details = new QLabel(QString::fromUtf8("Klient: Łukasz Gęś\nKwota: 1 234,50 zł\nPozycje: 2\n"
                                                     "Uwagi: w środę"),
                                   this);
        details->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        details->setMargin(6);
        return details;
    }
};

// ---- list view with its bands

class ClientPage : public CFlgPropGridPage {
public:
    ClientPage() : CFlgPropGridPage(kDetailsPage) {}
    void ReloadPage() override
    {
        for (const Order& order : kOrders)
            if (order.id == m_varId.converted(VT_I4).get<VT_I4>())
                qx::ui::setWindowText(item(kDetailsText), std::string("Klient: ") + order.client +
                                                              "\nKwota: " + order.amount + " zł");
    }
};

class OrdersListView : public CFlgServiceView {
public:
    OrdersListView()
        : CFlgServiceView(nullptr, nullptr, nullptr, {RecordCommand::Add, RecordCommand::Edit, RecordCommand::Show})
    {
    }

    QWidget* GetTitleWnd() override { return title_.get(); }
    QWidget* GetFilterWnd() override { return filter_.get(); }
    bool CreateBars() override
    {
        title_ = std::make_unique<CFlgTitleWnd>(kTitle, nullptr);
        title_->m_nCaptionId = kCaption;
        filter_ = std::make_unique<CFlgFilterDlg>(kFilter, nullptr);
        if (!title_->Create(this) || !filter_->Create(this) || !CFlgServiceView::CreateBars()) return false;
        auto* list = new QTableWidget(static_cast<int>(kOrders.size()), 3, this);
        qx::ui::setControlId(list, kMainPaneId);
        list->setHorizontalHeaderLabels({QString::fromUtf8("Numer"), QString::fromUtf8("Klient"), "Kwota"});
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        for (int row = 0; row < static_cast<int>(kOrders.size()); ++row) {
            const Order& order = kOrders[static_cast<std::size_t>(row)];
            list->setItem(row, 0, new QTableWidgetItem(order.number));
            list->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(order.client)));
            list->setItem(row, 2, new QTableWidgetItem(QString::fromUtf8(order.amount)));
        }
        list->resizeColumnsToContents();
        list->setCurrentCell(1, 1);
        details_ = std::make_unique<CFlgPropGridDlg>(kDetails, nullptr);
        details_->AddPage(&page_);
        if (!details_->Create(this)) return false;
        qx::ui::setControlId(details_.get(), kDetailsBandId);
        return true;
    }
    // The list's current row, as the list tells it once the view is shown.
    void ShowCurrentRow()
    {
        Variant id(std::int32_t{kOrders[1].id});
        qx::ui::sendMessage(details_.get(), WM_FLG_ROWCHANGED, kMainPaneId, qx::ui::toLParam(&id));
    }

private:
    ClientPage page_;
    std::unique_ptr<CFlgTitleWnd> title_;
    std::unique_ptr<CFlgFilterDlg> filter_;
    std::unique_ptr<CFlgPropGridDlg> details_;
};

// ---- lookup

class OrderLookupDlg : public CFlgLookupDlg {
public:
    OrderLookupDlg(CComFlgLookup* lookup, QWidget* parent) : CFlgLookupDlg(lookup, kLookup, parent) {}
    int ListControlId() const override { return kListPlaceholder; }
    std::vector<Column> ListColumns() override { return {{"qzl_Numer", "Numer"}, {"qzl_Klient", "Klient"}}; }
    std::shared_ptr<qx::ado::Recordset> ListRows() override { return orderRows(); }
};

class OrderLookup : public CComFlgLookup {
public:
    void FillResultRow(qx::ado::Recordset& source) override
    {
        Result()->fields()["Nazwa"].setValue(source.fields()["qzl_Klient"].value());
    }
    int RunDialog(QWidget* parent) override
    {
        OrderLookupDlg dialog(this, parent);
        session->shootModal(dialog, file, [this](qx::ui::Dialog& shown) {
            qx::controls::CHookSupp::SetVisualStyle(&shown, look);
        });
        return IDCANCEL;
    }
    qx::controls::shots::ShotSession* session = nullptr;
    QString file;
    int look = 0;
};

class Receiver : public qx::com::Implements<IFlgLookupTarget> {
public:
    HRESULT OnPicked(IDispatch*) override { return S_OK; }
};

// ---- tabbed dialog

class TextPage : public CFlgPropertyPage {
public:
    TextPage(UINT templateId, std::vector<std::pair<int, const char*>> texts)
        : CFlgPropertyPage(templateId), texts_(std::move(texts))
    {
    }
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override
    {
        for (const auto& [id, text] : texts_) qx::controls::DLX_Text(dx, id, text);
    }

private:
    std::vector<std::pair<int, const char*>> texts_;
};

class OrderSheet : public CFlgPropertyDlg {
public:
    explicit OrderSheet(int look) : CFlgPropertyDlg(kSheet, nullptr), look_(look)
    {
        AddPage(&client_);
        AddPage(&address_);
    }

protected:
    bool onInitDialog() override
    {
        const bool result = CFlgPropertyDlg::onInitDialog();
        qx::controls::CHookSupp::SetVisualStyle(this, look_);
        return result;
    }

private:
    int look_;
    TextPage client_{kClientPage, {{9062, "Zakład Ślusarski Łukasz Gęś"}, {9064, "860,00"}}};
    TextPage address_{kAddressPage, {{9072, "Źródła Wielkie"}}};
};

} // namespace

int main(int argc, char** argv)
{
    qx::controls::shots::ShotSession session(argc, argv);
    if (!session.ready()) return 2;
    registerTemplates();
    for (const int look : {0, 1}) {
        for (const bool vertical : {false, true}) {
            QWidget frame;
            frame.resize(620, 420);
            qx::ui::setVisualStyle(&frame, look);
            auto* view = new OrdersSplitView(vertical);
            if (!view->CreateView(&frame)) return 1;
            view->setGeometry(frame.rect());
            view->show();
            session.shoot(frame, QString("splitview_%1_look%2.png").arg(vertical ? "vertical" : "horizontal").arg(look));
        }
        {
            QWidget frame;
            frame.resize(640, 440);
            qx::ui::setVisualStyle(&frame, look);
            auto* view = new OrdersListView;
            if (!view->CreateView(&frame)) return 1;
            view->setGeometry(frame.rect());
            view->show();
            frame.show();
            view->ShowCurrentRow();
            session.shoot(frame, QString("listview_look%1.png").arg(look));
        }
        for (const bool withReceiver : {false, true}) {
            auto lookup = qx::com::makeObject<OrderLookup>();
            lookup->session = &session;
            lookup->look = look;
            lookup->file = QString("lookup_%1_look%2.png").arg(withReceiver ? "receiver" : "picker").arg(look);
            auto receiver = qx::com::makeObject<Receiver>();
            lookup->Create(withReceiver ? static_cast<IUnknown*>(receiver.get()) : nullptr, nullptr);
        }
        OrderSheet sheet(look);
        session.shootModal(sheet, QString("tabbed_look%1.png").arg(look));
    }
    return session.status();
}
