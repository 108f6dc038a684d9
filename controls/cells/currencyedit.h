#pragma once
// "vel_curredit": an edit that holds an amount. The edit shows the amount grouped with a fixed
// number of decimals and an optional currency symbol; each key the user types is applied to the
// amount digit by digit (AmountEditModel) and the display is written anew. A button at the right
// end drops the calculator down under the field; its result comes back on close-up.

#include "controls/cells/amounteditmodel.h"
#include "controls/cells/copypaste.h"
#include "controls/cells/editbtnsub.h"

#include <QtCore/QPointer>

class QKeyEvent;
class QLineEdit;

namespace qx::controls {

constexpr int CALCULATOR_POPUP_ID = 1;

class QV_EXPORT CVelCurrencyEdit : public CSubclassWnd, public CCopyPasteImpl<CVelCurrencyEdit> {
public:
    CVelCurrencyEdit() : CSubclassWnd(true) {}
    ~CVelCurrencyEdit() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    std::string GetCopyText() override { return m_model.CopyForm(); }
    void PasteText(const std::string& text) override { OnSetText(text.c_str()); }
    void OnClear() override { OnSetText("0"); }

    const AmountEditModel& Model() const { return m_model; }
    bool HasCalculatorBtn() const;
    // Shows or hides the drop-down calculator, created on first use.
    void DropDownCalc(bool show);
    QWidget* Calculator() const { return m_hCalc; }
    // The selection in text-form positions.
    TextSel GetTextSel() const;

private:
    QLineEdit* Edit() const;
    bool OnMessage(qx::ui::MessageEvent& message);
    bool OnSetText(const char* text);
    void ShowValue();
    void SetTextCaret(int textPos);
    void OnSetSel(int start, int end);
    void Apply(const AmountEditModel::Result& result);
    bool OnKeyDown(QKeyEvent* key);
    bool OnChar(const QKeyEvent* key);
    bool ButtonActive() const;

    AmountEditModel m_model;
    CVelDropBtnSub m_button;
    QPointer<QWidget> m_hCalc;
};

QV_EXPORT void CurrencyeditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
