#pragma once
// "vel_calculator": the pocket calculator window, a value display over a keypad of 21 keys. As a
// drop-down of an amount field it opens below the field, takes the keys and the mouse while it is
// shown and hands the result back to its owner; as a tool window it stands alone; as a child it
// sits in a dialog like any control.

#include "controls/cells/calculatorengine.h"
#include "controls/cells/copypaste.h"
#include "controls/core/subclasswnd.h"

#include <QtCore/QRect>

#include <vector>

namespace qx::controls {

constexpr UINT CLCN_VALUECHANGED = notifyCode(-5001);
constexpr UINT CLCN_CLOSEUP = notifyCode(-5002);
constexpr UINT CLCN_CANCEL = notifyCode(-5003);

// The record of CLCN_VALUECHANGED and CLCN_CLOSEUP; the text is valid during the call only.
struct NMCLCVALUECHANGE {
    NMHDR hdr;
    const char* pszValue = nullptr;
};

class QV_EXPORT CVelCalculator : public CSubclassWnd, public CCopyPasteImpl<CVelCalculator> {
public:
    CVelCalculator() : CSubclassWnd(true) {}

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    std::string GetCopyText() override { return m_engine.Value(); }
    void PasteText(const std::string& text) override;
    void OnClear() override;

    const CalculatorEngine& Engine() const { return m_engine; }
    bool IsDropDown() const { return m_bDropDown; }
    // The client rectangle of a key, in pixels.
    QRect ButtonRect(int index) const { return m_rcButtons[index]; }
    // The client size the keypad and display take with the current font.
    QSize ContentSize() const;
    int ButtonCount() const { return m_nButtons; }
    // The index of the key whose command is the code; -1 for none.
    int FindButton(int code) const;
    // The one character a key types with the keyboard's state; 0 for none.
    static char KeyToChar(const class QKeyEvent* event);

private:
    bool OnMessage(qx::ui::MessageEvent& message);
    void OnSetFont();
    void BuildKeypad();
    void ResizeToContent();
    void OnPaint();
    void DrawDisplay(class QPainter& painter, const class QColor& face);
    void DrawButton(class QPainter& painter, int index, bool pressed);
    void RepaintDisplay();
    int HitButton(QPoint point) const;
    bool OnMousePress(class QMouseEvent* event);
    bool OnMouseMove(class QMouseEvent* event);
    bool OnMouseRelease(class QMouseEvent* event);
    // The press of a key ends (released, or by Esc or the right button): the key comes up and,
    // with the pointer over it, its command runs.
    void EndTracking(bool released);
    bool OnKey(class QKeyEvent* event);
    // A key's own meaning: it presses the key of its command.
    void PressKey(class QKeyEvent* event, bool down);
    // The command of a key typed on the keyboard; 0 for none.
    int KeyCommand(const class QKeyEvent* event) const;
    void Execute(int code);
    void CloseUp();
    void Cancel();
    void Notify(UINT code);
    QPoint ClientOrigin() const;

    CalculatorEngine m_engine;
    int m_nBaseX = 8;
    int m_nBaseY = 16;
    // The keypad in layout units.
    int m_nMarginX = 0;
    int m_nMarginY = 0;
    int m_nButtonWidth = 16;
    int m_nButtonHeight = 12;
    int m_nDisplayHeight = 14;
    int m_nButtons = 0; // keys in use once the keypad is built
    std::vector<QRect> m_rcButtons;
    bool m_bDropDown = false;
    bool m_bStandAlone = false;
    int m_nTracked = -1;       // the key held with the mouse
    bool m_bTrackedInside = false;
    int m_nKeyPressed = -1;    // the key held on the keyboard
};

QV_EXPORT void CalculatorSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
