#pragma once
// The object preview: small floating windows ("Podgląd") that show a plug-in's object as an HTML
// page, its XML transformed by a display style chosen from a list at the top. The list holds the
// styles stored for the object's type (table qx_Transformacja, read on the host's connection of
// kind 3) and the built-in basic style. All previews that are not frozen follow the next object
// shown; a frozen one keeps its own copy. Each window keeps its place in the application's profile.

#include "controls/core/subclasswnd.h"
#include "controls/views/flexlayout.h"
#include "interfaces/host.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/xml/document.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace qx::ado {
class Connection;
}

namespace qx::controls {

class QV_EXPORT CVelHtmlToolWnd : public CSubclassWnd {
public:
    static constexpr int StyleListId = 1000;
    static constexpr long BuiltInStyle = -1;
    // The prepared page beside the program: "Schematy/Schemat.htm" in the program's folder.
    static std::string PageAddress();

    CVelHtmlToolWnd(IFlgInstance* instance, bool autoDelete);
    ~CVelHtmlToolWnd() override;

    // Creates the window (hidden; the style is the caller's without WS_VISIBLE) over the middle
    // three fifths of its owner, or a small caption lower than the previous preview.
    bool Create(DWORD style, QWidget* parent);

    static bool ExistsAny() { return !m_list.empty(); }
    // Destroys every preview that follows objects.
    static void Hide();
    static void ViewInNewWindow(IFlgInstance* instance, QWidget* parent, const xml::Document& object,
                                const com::Variant& objectType);
    // Fills the lists of the previews whose type differs, then shows the object in every preview
    // that is not frozen.
    static void View(const xml::Document& object, const com::Variant& objectType);
    static void UpdateStyles(const com::Variant& objectType);
    // The previews that follow objects, the most recently activated last.
    static const std::vector<CVelHtmlToolWnd*>& Windows() { return m_list; }

    void Display(const xml::Document& object);
    void UpdateObjectQX(const com::Variant& type) { m_vObjectType = type; }
    bool MatchObjectQX(const com::Variant& value) const;
    const std::string& GetFlxProfileSection() const { return m_flex.GetProfileSection(); }
    void SetFlxProfileSection(const char* section) { m_flex.SetProfileSection(section ? section : ""); }
    bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool frozen);
    bool IsRendered() const { return m_bRendered; }
    QComboBox* StyleList() const { return m_wndStyles; }
    QRect FreezeRect() const { return m_rcFreeze; }
    int CaptionHeight() const;

    bool windowProc(QEvent* event) override;

protected:
    void SetCurSelXSLT(long styleId);
    void Render();

private:
    void OnCreate();
    void OnSize();
    void OnClose();
    void OnXSLTSelChange();
    void OnHtmlComplete();
    // The preview's own links are not followed: 1, and the box naming what follows them.
    long OnHtmlLinkCliked(const char* address);
    // The frame and caption with "Podgląd", the freeze toggle and the close glyph, as active or not.
    void NCPaint(bool active);
    void OnNcPaint();
    // Activation moves a following preview to the end of the list; the caption shows the new state.
    void OnNcActivate(bool active);
    // A left press on the caption (window coordinates): the close glyph closes, the freeze toggle
    // toggles, and the window starts to move.
    void OnNcLButtonDown(QPoint at, QPoint screen);
    // The edges of the frame under a point (window coordinates): where the window is sized.
    Qt::Edges FrameEdges(QPoint at) const;
    // The system's menu of the window: move, size, minimize and close.
    void ShowSystemMenu(QPoint screen);
    void AddStyles(const std::vector<std::pair<long, std::string>>& styles);
    std::shared_ptr<ado::Connection> StyleConnection() const;

    CVelFlexPlugin m_flex;
    QPointer<QComboBox> m_wndStyles;
    QRect m_rcFreeze;
    bool m_bFrozen = false;
    bool m_bRendered = false;
    bool m_bAutoDelete;
    com::Variant m_vObjectType;
    com::ComPtr<IFlgInstance> m_pInstance;
    std::optional<xml::Document> m_pXSLT;
    std::optional<xml::Document> m_pXML;
    QPoint m_dragFrom;

    static std::vector<CVelHtmlToolWnd*> m_list;
    static int s_nWindows;
    static QRect s_rcNext;
};

// The text of a preview link's message, or nullopt for a link the browser follows.
QV_EXPORT std::optional<std::string> PreviewLinkArgument(const char* address);

} // namespace qx::controls
