/*
 * Collects the validation errors of a dialog's data exchange and ties controls to field names and
 * labels. Every AddError overload ends in the one taking a control id, text, caption and icon,
 * which builds a record and appends it only if FindErrorInfo found none to merge it into. The
 * array belongs to the caller and is reached by pointer, so the records outlive the exchange
 * object. Separately, SetShownField tags a control, ControlShowingField finds it by that tag, and
 * ControlLabel supplies its wording.
 */
#include "controls/dialogs/dataexchange.h"

#include "controls/core/themedsubclass.h"
#include "controls/views/resources.h"
#include "platform/base/textcase.h"
#include "platform/ui/window.h"

#include <QtCore/QVariant>

#include <algorithm>
#include <charconv>

namespace qx::controls {

namespace {

constexpr const char* kShownFieldProperty = "qxShownField";

bool isCheckOrRadio(const QWidget* control)
{
    if (ui::windowClass(control) != "Button")
        return false;
    // Push buttons and group boxes share the "Button" class with check boxes; only the type bits
    // of the style tell them apart.
    switch (ui::windowStyle(control) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

std::string labelText(const std::string& caption)
{
    std::string text = QString::fromStdString(CButtonSubclass::StripMnemonics(caption)).trimmed().toStdString();
    // Colons and spaces are removed in any mixture: "Nazwa :" loses the colon, then the space, and
    // ends as "Nazwa".
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

void SetShownField(QWidget* control, std::string_view field)
{
    // The size is passed along because a string_view need not end in a zero.
    if (control)
        control->setProperty(kShownFieldProperty, QString::fromUtf8(field.data(), static_cast<int>(field.size())));
}

QWidget* ControlShowingField(const QWidget* window, std::string_view field)
{
    if (!window || field.empty())
        return nullptr;
    // findChildren descends into nested widgets, which is how controls on pages are reached. The
    // first match wins.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QVariant shown = control->property(kShownFieldProperty);
        // A control that was never tagged returns an invalid QVariant and is passed over.
        if (shown.isValid() && base::equalNoCase(shown.toString().toStdString(), field))
            return control;
    }
    return nullptr;
}

std::string ControlLabel(const QWidget* control)
{
    if (!control)
        return {};
    if (isCheckOrRadio(control))
        return labelText(ui::windowText(control));
    const std::vector<QWidget*> siblings = ui::childWindows(control->parentWidget());
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    // The begin() test must come before std::prev, as the first child has nothing in front of it.
    // Only the direct neighbour counts: a button between the static and the control leaves the
    // label empty.
    if (at == siblings.end() || at == siblings.begin() || ui::windowClass(*std::prev(at)) != "Static")
        return {};
    return labelText(ui::windowText(*std::prev(at)));
}

std::string TemplateKey(UINT id)
{
    return ResourceName(id);
}

UINT TemplateIdOf(const std::string& key)
{
    if (key.size() < 2 || key[0] != '#')
        return 0;
    UINT id = 0;
    // The whole rest must be digits that fit a UINT: "#120" gives 120, while "#12a" stops early
    // and gives 0, as does a number that overflows.
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), id);
    return error == std::errc() && end == key.data() + key.size() ? id : 0;
}

int FindErrorInfo(CObjErrorInfoArray& errors, const FLG_OBJECT_ERROR_INFO& info)
{
    for (std::size_t i = 0; i < errors.size(); ++i) {
        FLG_OBJECT_ERROR_INFO& record = errors[i];
        if (record.nCtrlID != info.nCtrlID || record.lpszTemplate != info.lpszTemplate)
            continue;
        // This is a substring test, so a text that is part of a longer recorded one is not added
        // again. The record keeps its first caption and icon.
        if (record.strMessage.find(info.strMessage) == std::string::npos)
            record.strMessage += "\n\n" + info.strMessage;
        return static_cast<int>(i);
    }
    return -1;
}

CFlgDataExchange::CFlgDataExchange(CObjErrorInfoArray* errors, QWidget* dialog, std::string dialogTemplate,
                                   bool callerFlag)
    : m_pErrorsArray(errors), m_bCallerFlag(callerFlag), m_hDlg(dialog), m_lpszTemplate(std::move(dialogTemplate))
{
}

int CFlgDataExchange::GetCount() const
{
    return m_pErrorsArray ? static_cast<int>(m_pErrorsArray->size()) : 0;
}

void CFlgDataExchange::AddError(UINT controlId, const char* text)
{
    AddError(controlId, text, "Błąd", IDI_HAND);
}

void CFlgDataExchange::AddError(UINT controlId, const char* text, const char* caption, UINT iconId)
{
    if (!m_pErrorsArray)
        return;
    FLG_OBJECT_ERROR_INFO info;
    info.nCtrlID = controlId;
    info.lpszTemplate = m_lpszTemplate;
    info.strMessage = text ? text : "";
    info.hDlg = m_hDlg;
    info.strCaption = caption ? caption : "";
    info.nIconID = iconId;
    if (FindErrorInfo(*m_pErrorsArray, info) < 0)
        m_pErrorsArray->push_back(std::move(info));
}

void CFlgDataExchange::AddError(QWidget* control, const char* text)
{
    AddError(static_cast<UINT>(ui::controlId(control)), text);
}

void CFlgDataExchange::AddError(QWidget* control, const char* text, const char* caption, UINT iconId)
{
    AddError(static_cast<UINT>(ui::controlId(control)), text, caption, iconId);
}

void CFlgDataExchange::AddError(UINT controlId, UINT stringId)
{
    // The temporary string lives until the call ends, and by then AddError has copied its text
    // into the record.
    AddError(controlId, LoadStringResource(stringId).value_or("").c_str());
}

void CFlgDataExchange::AddError(QWidget* control, UINT stringId)
{
    AddError(static_cast<UINT>(ui::controlId(control)), stringId);
}

QWidget* CFlgDataExchange::Control(int controlId) const
{
    return m_hDlg ? ui::dialogItem(m_hDlg, controlId) : nullptr;
}

} // namespace qx::controls
