#pragma once
// An owner-drawn check box on a template's owner-draw button: it keeps its state itself (0, 1 and,
// when three-state, 2 for indeterminate, shown as an empty box with a bold "?"), answers the
// check-state messages and may show a text of its own for each state.

#include "controls/views/ownerbuttons.h"

#include <memory>
#include <optional>
#include <string>

namespace qx::controls {

class QV_EXPORT COwnerDrawCheckBox : public COwnerDrawButton {
public:
    COwnerDrawCheckBox();
    ~COwnerDrawCheckBox() override;

    void Set3State(bool threeState);
    // All null: the caption again; otherwise the three texts (null ones empty).
    void SetStateTexts(const char* checked, const char* unchecked, const char* indeterminate);
    int GetCheck() const { return m_nState; }

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void DrawItem(QPainter& painter, const QRect& rect, unsigned state) override;
    // The question mark's font is made once, at the height of the first indeterminate paint.
    const std::optional<QFont>& QuestionFont() const { return m_questionFont; }
    // Once only: the question mark's font, bold, of that pixel height.
    void CreateFontA(int height);

private:
    class Reflector;

    void OnClicked();

    int m_nState = 0;
    bool m_b3State = false;
    bool m_bStateTexts = false;
    std::string m_strChecked;
    std::string m_strUnchecked;
    std::string m_strIndeterminate;
    std::optional<QFont> m_questionFont;
    std::unique_ptr<Reflector> m_reflector;
};

} // namespace qx::controls
