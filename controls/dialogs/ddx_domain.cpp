// Exchanges that carry one piece of domain knowledge each: analytic-account codes, code combo
// boxes (ZUS codes, payment types), numbers given on saving, and the NIP check.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/ddx_internal.h"
#include "controls/dialogs/listcontrol.h"

#include "controls/core/analityka.h"
#include "controls/core/idnumbers.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

namespace qx::controls {

namespace {

// Exchanges the two flags of a control's information button: balloon on focus, hide on leaving.
constexpr UINT WM_FLG_INFOBTNFLAGS = 0x8025;

constexpr const char* analitykaMessage =
    "Analityka zawiera niedopuszczalne znaki (można użyć jedynie cyfr i dużych liter)";

// The completed code for the typed text; nullopt after recording the characters message. An
// empty entry needs no completion.
std::optional<std::string> completedCode(CFlgDataExchange& dx, int id, long objectId, const std::string& typed)
{
    const std::string trimmed = TrimBlanks(typed);
    if (!Analityka_SprawdzDopuszczalneZnaki(trimmed)) {
        dx.AddError(static_cast<UINT>(id), analitykaMessage);
        return std::nullopt;
    }
    com::Bstr code(typed);
    // Without a completion component the code stays as typed; a component that fails is an error.
    const HRESULT hr = UzupelenijAnalityke(objectId, code);
    if (hr != REGDB_E_CLASSNOTREG)
        com::check(hr);
    return code.str();
}

// What a code combo box holds: the selected item's data (NO_IDENT for none) and its text.
struct CodeChoice {
    std::int32_t ident = NO_IDENT;
    std::string text;
};

CodeChoice codeChoice(CFlgDataExchange& dx, int id)
{
    const ListControl box = ListControl::combo(dx.Control(id));
    CodeChoice choice;
    const int index = box.currentIndex();
    if (index >= 0)
        choice.ident = static_cast<std::int32_t>(box.itemData(index));
    choice.text = box.valid() ? qx::ui::windowText(box.widget()) : std::string();
    return choice;
}

// The code is the text before the first blank.
std::string codeOf(const std::string& text)
{
    const auto blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(0, blank);
}

} // namespace

void DSX_Analityka(CFlgDataExchange& dx, int id, long objectId, com::Bstr& code)
{
    const std::string typed = ControlText(dx, id);
    if (TrimBlanks(typed).empty()) {
        code = com::Bstr(std::string());
        return;
    }
    const auto completed = completedCode(dx, id, objectId, typed);
    if (!completed)
        return;
    if (CharCount(*completed) > CharCount(typed))
        DLX_Text(dx, id, *completed);
    code = com::Bstr(*completed);
}

void DSX_Analityka(CFlgDataExchange& dx, int id, long objectId, RecordsetPtr recordset, std::string_view field)
{
    ado::Field& target = fieldOf(recordset, field);
    const std::string typed = ControlText(dx, id);
    if (TrimBlanks(typed).empty()) {
        target.setValue(com::Variant(typed));
        return;
    }
    const auto completed = completedCode(dx, id, objectId, typed);
    if (!completed)
        return;
    target.setValue(com::Variant(*completed));
    if (CharCount(*completed) > CharCount(typed))
        DLX_Text(dx, id, *completed);
}

void DLX_CB_Zus(CFlgDataExchange& dx, int id, const char* code, std::int32_t ident)
{
    if (code && *code) {
        DLX_CBString(dx, id, code);
        return;
    }
    if (ident != -1)
        DLX_CBIdent(dx, id, ident);
    else
        DLX_CBIndex(dx, id, -1);
}

void DLX_CB_Zus(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field, std::int32_t ident)
{
    const com::Variant value = fieldOf(recordset, field).value();
    const std::string code = value.vt() == VT_BSTR ? value.get<VT_BSTR>().str() : std::string();
    DLX_CB_Zus(dx, id, code.c_str(), ident);
}

void DSX_CB_Zus(CFlgDataExchange& dx, int id, std::string& code)
{
    const CodeChoice choice = codeChoice(dx, id);
    code = choice.ident == NO_IDENT || choice.text.empty() ? std::string() : codeOf(choice.text);
}

void DSX_CB_Zus(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    ado::Field& target = fieldOf(recordset, field);
    const CodeChoice choice = codeChoice(dx, id);
    if (choice.ident == NO_IDENT || choice.text.empty())
        target.setValue(com::Variant::null());
    else
        target.setValue(com::Variant(codeOf(choice.text)));
}

void DSX_CB_TypWplaty(CFlgDataExchange& dx, int id, RecordsetPtr recordset, std::string_view field)
{
    ado::Field& target = fieldOf(recordset, field);
    const bool selected = ListControl::combo(dx.Control(id)).currentIndex() >= 0;
    const CodeChoice choice = codeChoice(dx, id);
    target.setValue(com::Variant(selected && !choice.text.empty() ? codeOf(choice.text) : std::string()));
}

void DLX_NrAuto(CFlgDataExchange& dx, int id, ado::Field* field)
{
    if (!field)
        throw com::ComError(E_POINTER);
    const com::Variant value = field->value();
    const bool given = !(value.isNull() || value.isEmpty() || (value.vt() == VT_BSTR && value.get<VT_BSTR>().str().empty()));
    if (given)
        DLX_Text(dx, id, field);
    else
        DLX_Text(dx, id, "(auto)");
}

void DV_PoprawnyNIP(CFlgDataExchange dx, UINT id)
{
    const std::string text = ControlText(dx, static_cast<int>(id));
    if (text.empty())
        dx.AddError(id, "Należy podać NIP");
    // The form alone: the check digit is the NIP edit's to point out, not the save's to refuse.
    else if (!PoprawnyNIP(text, false))
        dx.AddError(id, "Nieprawidłowy NIP.");
    else
        return;
    // The information button of the edit shows its balloon whenever the edit gets the focus.
    int showOnFocus = 1;
    int hideOnKillFocus = 0;
    qx::ui::sendMessage(dx.Control(static_cast<int>(id)), WM_FLG_INFOBTNFLAGS, reinterpret_cast<WPARAM>(&showOnFocus),
                        qx::ui::toLParam(&hideOnKillFocus));
}

} // namespace qx::controls
