// Pictures of the dialog framework's windows in both looks, each on a small fixture: an object
// dialog with its validation errors and the errors window, the same dialog read-only.

#include "controls/core/hooksupp.h"
#include "controls/core/tests/testdataobject.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/crtemplates.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/dialogs/objdetails.h"
#include "controls/dialogs/paramdlg.h"
#include "controls/dialogs/paramlistdlg.h"
#include "controls/dialogs/paramsview.h"
#include "controls/dialogs/polewlasne.h"
#include "controls/dialogs/richeditdlg.h"
#include "controls/dialogs/rtfconvert.h"
#include "controls/dialogs/testdialogs.h"
#include "controls/shots/shotkit.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

using namespace qx::controls;
using namespace qx::ui;
namespace com = qx::com;
namespace ado = qx::ado;

namespace {

// Style shared by nearly all template controls below. Each entry that needs more adds its own bits
// to it, such as a border or a default button.
constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The unnumbered names count on from IDC_NAZWA = 1001, so IDC_NIP is 1002 and IDC_VAT 1006. A name
// inserted in the middle shifts those after it, which is harmless only as long as the template and
// the dialog both use the names.
enum : int { IDC_BAND = 1000, IDC_NAZWA = 1001, IDC_NIP, IDC_GRUPA, IDC_LIMIT, IDC_UMOWA, IDC_VAT };

// Rectangles are x, y, width, height. The band takes y 0 to 98 and lies under all the input rows,
// and the buttons start below it at y 104. Rows are 16 units apart, with each label 2 units lower
// than its field: the label at 25 goes with the edit at 23. The labels share the id 0xFFFF, so
// code cannot address them one by one.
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

// The first member is the ident that OnLoadData selects by, the second the text shown. The number
// of entries is repeated by hand in the CB_Fill call, so a new group has to change both places.
const LBEntry groups[] = {{1, "Klienci stali"}, {2, "Klienci sezonowi"}, {3, "Spółki z o.o."}};

// Client form on a fixed template. SubclassControls fills the group list and sets the look,
// OnLoadData puts in correct sample values, and OnSaveData reads them back with validation. With
// no record behind it, it can be opened without a database.
class ClientDialog : public CFlgDialog {
public:
    ClientDialog(int look, bool readOnly) : CFlgDialog("IDD_KLIENT_PROBA", nullptr), look_(look)
    {
        // The base constructor has already run with the same name, so the template has to be
        // registered here, before the window is opened. The call repeats for each ClientDialog
        // built.
        RegisterDialogTemplate("IDD_KLIENT_PROBA", clientTemplate());
        SetColorWindowBkgnd(IDC_BAND);
        SetReadOnly(readOnly);
    }

protected:
    // Sets the look from within the dialog, which is why the read-only picture in main needs no
    // callback for it.
    void SubclassControls() override
    {
        CFlgDataExchange dx = MakeExchange();
        // The 3 is the number of entries in groups and must not exceed it.
        CB_Fill(dx, IDC_GRUPA, groups, 3, 1);
        CHookSupp::SetVisualStyle(this, look_);
    }
    void OnLoadData(CFlgDataExchange& dx) override
    {
        DLX_Text(dx, IDC_NAZWA, "Biuro Rachunkowe „Żółw” Sp. z o.o.");
        // A correct NIP: the first nine digits weighted 6, 5, 7, 2, 3, 4, 5, 6, 7 add up to 162,
        // and 162 mod 11 is 8, the last digit. enterWrongData later changes just that digit.
        DLX_Text(dx, IDC_NIP, "526-104-08-28");
        // Selects by ident, not by position: 3 is the entry "Spółki z o.o." of groups.
        DLX_CBIdent(dx, IDC_GRUPA, 3);
        // The amount is given in ten-thousandths: 125000000 / 10000 = 12500.
        DLX_Text(dx, IDC_LIMIT, qx::com::Currency::fromTenThousandths(125000000));
        DLX_Text(dx, IDC_UMOWA, qx::com::OleDateTime(2024, 3, 1));
        DLX_Check(dx, IDC_VAT, true);
    }
    // The values go to locals and are dropped on return; the method is there for the checks made
    // on the way. The types of limit and date decide what the texts are read as. The group and the
    // VAT box are not read back.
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
    // Number handed to SetVisualStyle; main passes 0 for the pictures named "default" and 1 for
    // "dotted".
    int look_;
};

// Wrong entries, then OK: the errors show on the controls and in the docked errors window.
void enterWrongData(Dialog& dialog)
{
    // The cast is not checked at run time, so this function may be called only with a
    // ClientDialog.
    auto& client = static_cast<ClientDialog&>(dialog);
    setWindowText(client.item(IDC_NAZWA), "");
    // The last digit should be 8 by the NIP check sum, so 9 makes the number wrong while its form
    // stays right.
    setWindowText(client.item(IDC_NIP), "526-104-08-29");
    setWindowText(client.item(IDC_LIMIT), "dużo");
    // February 2024 had 29 days, so the text looks like a date but names no day.
    setWindowText(client.item(IDC_UMOWA), "31.02.2024");
    // click() runs directly connected slots before it returns, so the save attempt comes before
    // the errors window is toggled on the next line.
    static_cast<QPushButton*>(client.item(IDOK))->click();
    client.ToggleErrorsWnd();
}

// ---- summary parameters

ZEST_PARAMS2 paramRow(int kind, const char* caption, std::int32_t options, const char* source = "")
{
    // Fills what the fixtures have in common: an active row with the standard dialog. Values and
    // value texts are left to the caller, as their slots depend on the kind of parameter; rows
    // meant to look different overwrite the flags afterwards.
    ZEST_PARAMS2 row;
    row.m_strColumn = "k.Kolumna";
    row.m_strCaption = caption;
    row.m_nKind = kind;
    row.m_nOptions = options;
    row.m_bActive = 1;
    row.m_bStdDialog = 1;
    row.m_strSource = source;
    return row;
}

// For dialogs that do not set their look themselves. It is called from the shootModal callback, on
// the dialog being pictured.
void applyLook(Dialog& dialog, int style)
{
    CHookSupp::SetVisualStyle(&dialog, style);
}

// Each dialog gets a pointer to one row and the count 1, so the row has to be filled before the
// dialog is built and must outlive it. Options are bit masks, joined with |. Dates and amounts
// carry the chosen operator in m_vValue3, texts in m_vValue2.
void shootParameters(shots::ShotSession& session, int style, const QString& suffix)
{
    ZEST_PARAMS2 date = paramRow(ZP_DATE, "data wystawienia", OP_ANY | ZP_ANY_FEMININE | OP_EQUAL | OP_LESS | OP_RANGE);
    date.m_vValue1 = com::Variant(com::OleDateTime(2024, 1, 1));
    date.m_vValue2 = com::Variant(com::OleDateTime(2024, 3, 31));
    date.m_vValue3 = com::Variant(std::int32_t{OP_RANGE});
    CParamDlg_Date dateDialog(&date, 1, nullptr);
    session.shootModal(dateDialog, "param-date-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    // Reuses the row with the same two dates and only the operator changed. The earlier dateDialog
    // still points to this row, so the change has to come after its picture.
    date.m_vValue3 = com::Variant(std::int32_t{OP_MONTH});
    CParamDlg_Date monthDialog(&date, 1, nullptr);
    session.shootModal(monthDialog, "param-month-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    ZEST_PARAMS2 amount = paramRow(ZP_CURRENCY, "obrót", OP_EQUAL | OP_GREATER_EQUAL | OP_RANGE, "2");
    // 100000000 ten-thousandths are 10000.
    amount.m_vValue1 = com::Variant(com::Currency::fromTenThousandths(100000000));
    amount.m_vValue3 = com::Variant(std::int32_t{OP_GREATER_EQUAL});
    CParamDlg_Currency amountDialog(&amount, 1, nullptr);
    session.shootModal(amountDialog, "param-currency-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    ZEST_PARAMS2 text = paramRow(ZP_TEXT, "nazwa klienta", OP_ANY | OP_EQUAL | OP_STARTS | OP_CONTAINS);
    text.m_vValue1 = com::Variant("Łódź");
    // For a text the operator sits in the second value, next to the searched text in the first.
    text.m_vValue2 = com::Variant(std::int32_t{OP_CONTAINS});
    CParamDlg_String textDialog(&text, 1, nullptr);
    session.shootModal(textDialog, "param-string-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    // The source alternates captions and idents, split by line breaks. The value 2 set below is
    // thus the ident that follows "Ryczałt ewidencjonowany".
    ZEST_PARAMS2 list = paramRow(ZP_LIST_IDENT, "forma opodatkowania", OP_ANY | ZP_ANY_FEMININE,
                                 "Zasady ogólne\n1\nRyczałt ewidencjonowany\n2\nKarta podatkowa\n3");
    list.m_vValue1 = com::Variant(std::int32_t{2});
    CParamDlg_Combo comboDialog(&list, 1, ZP_LIST_IDENT, nullptr);
    session.shootModal(comboDialog, "param-combo-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    ZEST_PARAMS2 checks = paramRow(ZP_CHECKLIST, "grupa", OP_ANY | ZP_ANY_FEMININE,
                                   "Klienci stali\n4\nKlienci sezonowi\n7\nSpółki z o.o.\n9\nŻłobki i przedszkola\n11");
    checks.m_vValue2 = com::Variant("1,3");
    CParamDlg_Checklist checklistDialog(&checks, 1, 0, nullptr);
    session.shootModal(checklistDialog, "param-checklist-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    // Four rows for four states: two with a value text, one marked as having no value, and one
    // that is inactive and without the standard dialog.
    ZestParamsArray rows{paramRow(ZP_LIST_IDENT, "klient", OP_ANY), paramRow(ZP_DATE, "miesiąc", OP_RANGE),
                         paramRow(ZP_TEXT, "miasto", OP_CONTAINS), paramRow(ZP_OWNER, "opiekun", 0)};
    rows[0].m_strValueText = "Biuro Rachunkowe „Żółw”";
    rows[1].m_strValueText = "z miesiąca luty 2024";
    rows[2].m_bNoValue = 1;
    // paramRow has set both flags to 1, so they are cleared here for this row alone.
    rows[3].m_bStdDialog = 0;
    rows[3].m_bActive = 0;
    CParamsDlg paramsDialog(1, nullptr);
    // The dialog's list works on the local array through a bare pointer. rows is declared before
    // paramsDialog and so is destroyed after it; keep that order.
    paramsDialog.m_wndParams.m_pParams = &rows;
    session.shootModal(paramsDialog, "params-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
}

// ---- own fields, rich text

void shootOwnFields(shots::ShotSession& session, int style, const QString& suffix)
{
    // In this function each dialog receives its value through PutValue before it is shown, in a
    // Variant of the type that fits the field.
    CPoleWlasneDataDlg date("Data podpisania umowy", nullptr);
    date.PutValue(com::Variant(com::OleDateTime(2024, 3, 15)));
    session.shootModal(date, "polewlasne-data-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
    CPoleWlasneKwotaDlg amount("Limit kredytu kupieckiego", 2, nullptr);
    // 125005000 / 10000 = 12500.50, an amount with a fractional part.
    amount.PutValue(com::Variant(com::Currency::fromTenThousandths(125005000)));
    session.shootModal(amount, "polewlasne-kwota-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
    CPoleWlasneTekstDlg text("Osoba do kontaktu w sprawach płatności i rozliczeń kwartalnych", 80, nullptr);
    text.PutValue(com::Variant("Zofia Wiśniewska-Żak"));
    session.shootModal(text, "polewlasne-tekst-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
    CPoleWlasneLiczbaDlg number("Liczba etatów", nullptr);
    number.PutValue(com::Variant(std::int32_t{12}));
    session.shootModal(number, "polewlasne-liczba-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
}

// Builds a recordset in memory with one row and one long text column, standing in for a note from
// the database. The caller shares ownership and must keep it while using its field.
std::shared_ptr<ado::Recordset> noteRow()
{
    auto rows = ado::Recordset::create();
    // In ADO a recordset made by hand needs its fields appended before open().
    rows->fields().append("tresc", ado::adLongVarChar, 0, ado::adFldUpdatable | ado::adFldMayBeNull);
    rows->open();
    rows->addNew();
    rows->fields()["tresc"].setValue(com::Variant(
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b\\f0\\fs28 Notatka ze spotkania\\b0\\par"
        "\\pard\\fs20 Klient prosi o \\i przesuni\\'eacie\\i0  terminu deklaracji:\\par"
        "\\pard{\\*\\pn\\pnlvlblt}VAT-7 za luty\\par"
        "\\pard{\\*\\pn\\pnlvlblt}\\ul ZUS DRA\\ulnone  za marzec\\par"
        "\\pard Kontakt: Zofia \\u379\\'afak}"));
    // Completes the row begun by addNew().
    rows->update();
    return rows;
}

void shootRichText(shots::ShotSession& session, int style, const QString& suffix)
{
    RegisterDialogTemplate("IDD_NOTATKA",
                           DialogTemplate{"Notatka",
                                          {260, 170},
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                          8,
                                          {{"RichEdit20A", "", 500, {7, 22, 246, 118}, WS_CHILD | WS_VISIBLE | WS_BORDER},
                                           {"Button", "OK", IDOK, {149, 148, 50, 14}, child | BS_DEFPUSHBUTTON},
                                           {"Button", "Anuluj", IDCANCEL, {203, 148, 50, 14}, child}}});
    // The dialog is given the address of a field inside this recordset, so note has to stay alive
    // until the picture is taken.
    const auto note = noteRow();
    CRichEditDlg dialog("IDD_NOTATKA", 500, &note->fields()["tresc"], nullptr);
    session.shootModal(dialog, "richedit-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
}

// ---- object details and tests

using Rows = std::vector<std::vector<std::string>>;

// One client with two child tables. Client rows hold ident and name; child rows have the parent's
// ident in between, so {"70", "15", "VAT kwartalny"} is row 70 belonging to client 15. The child
// rows must repeat the client's 15 to be linked to it.
qx::com::ComPtr<qx::com::ComObject<testing::TestDataObject>> clientObject()
{
    using testing::definition;
    using testing::memoryRows;
    auto object = qx::com::makeObject<testing::TestDataObject>();
    object->add(definition(0, 0, "qkh__Kontrahent", "qkh_Id", ""),
                memoryRows("qkh_Id", "", Rows{{"15", "Biuro Rachunkowe „Żółw” Sp. z o.o."}}));
    object->add(definition(1, 0, "qkh_Osoba", "qos_Id", "qos_IdKontrahenta"),
                memoryRows("qos_Id", "qos_IdKontrahenta", Rows{{"150", "15", "Jan Kowalski"}, {"151", "15", "Zofia Wiśniewska"}}));
    object->add(definition(2, 0, "qkh_Atrybut", "qat_Id", "qat_IdKontrahenta"),
                memoryRows("qat_Id", "qat_IdKontrahenta", Rows{{"70", "15", "VAT kwartalny"}}));
    return object;
}

// A test that compares nothing and prints a ready result. It keeps only a reference to the error
// list, which must outlive it and the details dialog made in Run.
class Differences : public CTestItem {
public:
    explicit Differences(CObjTestErrorList& errors) : errors_(errors) {}
    void Run(CTestOutput* output, CTestQueue*) override
    {
        // The output takes over the details dialog through the unique_ptr, while the list the
        // dialog points to stays with the caller. The "2" is fixed text and agrees with the two
        // errors pushed in shootObjectDialogs.
        output->PrintLn("Porównanie klienta z bazą: 2 różnice", std::make_unique<CDlgObjTestDetails>(&errors_));
    }
    const char* GetName() override { return "Klient 15"; }

private:
    CObjTestErrorList& errors_;
};

void shootObjectDialogs(shots::ShotSession& session, int style, const QString& suffix)
{
    auto object = clientObject();
    // The source works on the object through its IFlgDataSetup interface; the local object is
    // declared first and so outlives both source and dialog.
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    CObjDetailsDlg details(nullptr, &source, nullptr);
    session.shootModal(details, "objdetails-" + suffix + ".png", [&](Dialog& d) {
        applyLook(d, style);
        // The item is selected first and the name typed in afterwards, so the text is set last,
        // just before the callback ends.
        static_cast<CObjDetailsDlg&>(d).SelectTreeItem(1);
        qx::ui::setWindowText(d.item(IDC_DETAILS_NAME), "Wzorzec klienta");
    });

    // The list owns its errors and is shared by the details dialog and the test below. It is
    // declared before both, so their pointers stay valid to the end of the function.
    CObjTestErrorList errors;
    errors.push_back(std::make_unique<CValueMismatchTestError>("qkh_Nazwa"));
    errors.push_back(std::make_unique<CRecordCountMismatchTestError>(nullptr));
    CDlgDetails list(&errors);
    session.shootModal(list, "testdetails-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });

    Differences test(errors);
    // The queue is given a bare pointer to the test. Declared after it, the queue is destroyed
    // first.
    CDlgTestQueue queue;
    queue.Add(&test);
    session.shootModal(queue, "testqueue-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
}

// The printout templates of a list, read from rows in memory in place of the office tables.
class ShotCRTemplates : public CCRTemplatesDlg {
public:
    ShotCRTemplates() : CCRTemplatesDlg("(CR) Grid.Kontrahenci", "(CR) Grid.Kontrahenci", nullptr, nullptr) {}

protected:
    void OnLoadData(CFlgDataExchange& dx) override
    {
        // The base class loads first, then ShowList below hands over the rows made here.
        CCRTemplatesDlg::OnLoadData(dx);
        auto rows = ado::Recordset::create();
        // In ADO the cursor location has to be chosen before open().
        rows->setCursorLocation(ado::adUseClient);
        // The order of these appends is the order of the indexes 0, 1, 2 used when the rows are
        // filled; a field put in between would shift them.
        rows->fields().append("wzw_Id", ado::adInteger, 4, ado::adFldUpdatable);
        rows->fields().append("wzw_Typ", ado::adInteger, 4, ado::adFldUpdatable);
        rows->fields().append("wzw_Nazwa", ado::adVarChar, 255, ado::adFldUpdatable);
        rows->open();
        const std::pair<int, const char*> templates[] = {
            {7, "Lista kontrahentów"}, {12, "Etykiety adresowe"}, {15, "Zestawienie należności"}};
        for (const auto& [id, name] : templates) {
            rows->addNew();
            rows->fields()[0L].setValue(com::Variant(static_cast<std::int32_t>(id)));
            rows->fields()[1L].setValue(com::Variant(static_cast<std::int32_t>(1)));
            rows->fields()[2L].setValue(com::Variant(std::string(name)));
            rows->update();
        }
        ShowList(rows);
        // Comes after ShowList, as the ident has to be in the list first; 12 is "Etykiety
        // adresowe".
        SelectId(12);
    }
};

void shootCRTemplates(shots::ShotSession& session, int style, const QString& suffix)
{
    ShotCRTemplates dialog;
    session.shootModal(dialog, "crtemplates-" + suffix + ".png", [&](Dialog& d) { applyLook(d, style); });
}

} // namespace

// Takes the whole set of pictures once per look, with the look's suffix in the file names so that
// the second pass does not overwrite the first. The session's status becomes the exit code, also
// when it is not ready and nothing is drawn.
int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    for (const int look : {0, 1}) {
        const QString suffix = look == 0 ? "default" : "dotted";
        {
            // The braces end this dialog's life before the read-only one is built.
            ClientDialog dialog(look, false);
            session.shootModal(dialog, "flgdialog-errors-" + suffix + ".png", [&](Dialog& d) {
                enterWrongData(d);
                auto& client = static_cast<ClientDialog&>(d);
                // The errors window is saved inside the callback, while the dialog is still open.
                // If there is no such window, this one picture is left out.
                if (CErrorsWnd* errors = client.GetErrorsWnd())
                    session.save(*errors, "errorswnd-" + suffix + ".png");
            });
        }
        {
            ClientDialog dialog(look, true);
            session.shootModal(dialog, "flgdialog-readonly-" + suffix + ".png");
        }
        shootParameters(session, look, suffix);
        shootOwnFields(session, look, suffix);
        shootRichText(session, look, suffix);
        shootObjectDialogs(session, look, suffix);
        shootCRTemplates(session, look, suffix);
    }
    return session.status();
}
