// Pictures of the dialog framework's windows in both looks, each on a small fixture: an object
// dialog with its validation errors and the errors window, the same dialog read-only.

#include "controls/core/hooksupp.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/shots/shotkit.h"
#include "platform/ui/window.h"

#include <QtWidgets/QPushButton>

using namespace qx::controls;
using namespace qx::ui;

namespace {

constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

enum : int { IDC_BAND = 1000, IDC_NAZWA = 1001, IDC_NIP, IDC_GRUPA, IDC_LIMIT, IDC_UMOWA, IDC_VAT };

DialogTemplate clientTemplate()
{
    return DialogTemplate{"Klient",
                          {260, 124},
                          WS_POPUP | WS_CAPTION | WS_SYSMENU,
                          8,
                          {
                              {"Static", "", IDC_BAND, {0, 0, 260, 98}, child},
                              {"Static", "Nazwa:", 0xFFFF, {7, 9, 60, 8}, child},
                              {"Edit", "", IDC_NAZWA, {70, 7, 180, 12}, child | WS_BORDER},
                              {"Static", "NIP:", 0xFFFF, {7, 25, 60, 8}, child},
                              {"Edit", "", IDC_NIP, {70, 23, 80, 12}, child | WS_BORDER},
                              {"Static", "Grupa:", 0xFFFF, {7, 41, 60, 8}, child},
                              {"ComboBox", "", IDC_GRUPA, {70, 39, 120, 80}, child | CBS_DROPDOWNLIST},
                              {"Static", "Limit kredytu:", 0xFFFF, {7, 57, 60, 8}, child},
                              {"Edit", "", IDC_LIMIT, {70, 55, 80, 12}, child | WS_BORDER | ES_RIGHT},
                              {"Static", "Umowa od:", 0xFFFF, {7, 73, 60, 8}, child},
                              {"Edit", "", IDC_UMOWA, {70, 71, 80, 12}, child | WS_BORDER},
                              {"Button", "Płatnik VAT", IDC_VAT, {160, 71, 80, 10}, child | BS_AUTOCHECKBOX},
                              {"Button", "OK", IDOK, {146, 104, 50, 14}, child | BS_DEFPUSHBUTTON},
                              {"Button", "Anuluj", IDCANCEL, {202, 104, 50, 14}, child},
                          }};
}

const LBEntry groups[] = {{1, "Klienci stali"}, {2, "Klienci sezonowi"}, {3, "Spółki z o.o."}};

class ClientDialog : public CFlgDialog {
public:
    ClientDialog(int look, bool readOnly) : CFlgDialog("IDD_KLIENT_PROBA", nullptr), look_(look)
    {
        RegisterDialogTemplate("IDD_KLIENT_PROBA", clientTemplate());
        SetColorWindowBkgnd(IDC_BAND);
        SetReadOnly(readOnly);
    }

protected:
    void SubclassControls() override
    {
        CFlgDataExchange dx = MakeExchange();
        CB_Fill(dx, IDC_GRUPA, groups, 3, 1);
        CHookSupp::SetVisualStyle(this, look_);
    }
    void OnLoadData(CFlgDataExchange& dx) override
    {
        DLX_Text(dx, IDC_NAZWA, "Biuro Rachunkowe „Żółw” Sp. z o.o.");
        DLX_Text(dx, IDC_NIP, "526-104-08-28");
        DLX_CBIdent(dx, IDC_GRUPA, 3);
        DLX_Text(dx, IDC_LIMIT, qx::com::Currency::fromTenThousandths(125000000));
        DLX_Text(dx, IDC_UMOWA, qx::com::OleDateTime(2024, 3, 1));
        DLX_Check(dx, IDC_VAT, true);
    }
    void OnSaveData(CFlgDataExchange& dx) override
    {
        std::string name;
        DSX_Text(dx, IDC_NAZWA, name);
        DV_Required(dx, IDC_NAZWA, "Należy podać nazwę klienta.");
        DV_PoprawnyNIP(dx, IDC_NIP);
        qx::com::Currency limit;
        DSX_Text(dx, IDC_LIMIT, limit);
        qx::com::OleDateTime date;
        DSX_Text(dx, IDC_UMOWA, date);
    }

private:
    int look_;
};

// Wrong entries, then OK: the errors show on the controls and in the docked errors window.
void enterWrongData(Dialog& dialog)
{
    auto& client = static_cast<ClientDialog&>(dialog);
    setWindowText(client.item(IDC_NAZWA), "");
    setWindowText(client.item(IDC_NIP), "526-104-08-29");
    setWindowText(client.item(IDC_LIMIT), "dużo");
    setWindowText(client.item(IDC_UMOWA), "31.02.2024");
    static_cast<QPushButton*>(client.item(IDOK))->click();
    client.ToggleErrorsWnd();
}

} // namespace

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    for (const int look : {0, 1}) {
        const QString suffix = look == 0 ? "default" : "dotted";
        {
            ClientDialog dialog(look, false);
            session.shootModal(dialog, "flgdialog-errors-" + suffix + ".png", [&](Dialog& d) {
                enterWrongData(d);
                auto& client = static_cast<ClientDialog&>(d);
                if (CErrorsWnd* errors = client.GetErrorsWnd())
                    session.save(*errors, "errorswnd-" + suffix + ".png");
            });
        }
        {
            ClientDialog dialog(look, true);
            session.shootModal(dialog, "flgdialog-readonly-" + suffix + ".png");
        }
    }
    return session.status();
}
