#pragma once
// The exchange context of one load or save of a dialog's data, and the validation errors it
// collects. Exchange functions find their controls through the context's dialog and report a
// rejected input with AddError; errors of one control of one template merge into one record.

#include "controls/core/export.h"
#include "controls/views/balloonhelp.h"
#include "platform/ui/message.h"

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qx::controls {

// The key of a dialog template: its name, or "#<id>" for a numbered template (as resource names
// spell numbers). An empty key stands for no template.
QV_EXPORT std::string TemplateKey(UINT id);
// The number of a "#<id>" key; 0 for a named template.
QV_EXPORT UINT TemplateIdOf(const std::string& key);

// One validation error.
struct QV_EXPORT FLG_OBJECT_ERROR_INFO {
    // The control in error; 0 stands for the dialog as a whole.
    UINT nCtrlID = static_cast<UINT>(-1);
    // Template of the dialog or page that holds the control; empty or the dialog's own mean the
    // dialog itself.
    std::string lpszTemplate;
    // One or more texts separated by an empty line.
    std::string strMessage;
    QWidget* hDlg = nullptr;
    std::string strCaption = "Błąd";
    UINT nIconID = IDI_HAND;
};

// The errors in the order they were added.
using CObjErrorInfoArray = std::vector<FLG_OBJECT_ERROR_INFO>;

// Index of the record with the same control and template as `info`, after merging its message
// into it (appended after "\n\n" unless already contained); -1 when there is none.
QV_EXPORT int FindErrorInfo(CObjErrorInfoArray& errors, const FLG_OBJECT_ERROR_INFO& info);

// The recordset field a control shows, recorded by the field forms of the exchange as they load it,
// so that a refusal of the field's value can be told by the control's label.
QV_EXPORT void SetShownField(QWidget* control, std::string_view field);
// The control of the window (its pages included) that shows the field, compared without case; null
// when none does.
QV_EXPORT QWidget* ControlShowingField(const QWidget* window, std::string_view field);
// The name a user reads for a control: a check box's or radio button's own caption, else the text of
// the static just before it, both without mnemonic marks and a closing colon; empty without either.
QV_EXPORT std::string ControlLabel(const QWidget* control);

class QV_EXPORT CFlgDataExchange {
public:
    CFlgDataExchange(CObjErrorInfoArray* errors, QWidget* dialog, std::string dialogTemplate, bool callerFlag);

    // Records in the array; 0 without one.
    int GetCount() const;

    // Each does nothing when the context has no array.
    void AddError(UINT controlId, const char* text);
    void AddError(UINT controlId, const char* text, const char* caption, UINT iconId);
    void AddError(QWidget* control, const char* text);
    void AddError(QWidget* control, const char* text, const char* caption, UINT iconId);
    // The text of a string resource; an empty text when there is none.
    void AddError(UINT controlId, UINT stringId);
    void AddError(QWidget* control, UINT stringId);
    void AddError(UINT controlId, const std::string& text) { AddError(controlId, text.c_str()); }

    // The dialog's child with the id; null when there is none.
    QWidget* Control(int controlId) const;

    CObjErrorInfoArray* m_pErrorsArray;
    bool m_bCallerFlag;
    QWidget* m_hDlg;
    std::string m_lpszTemplate;
};

} // namespace qx::controls
