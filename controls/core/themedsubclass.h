#pragma once
// The themed subclasses of the standard controls: flat frames and lines in the shadow colour
// where a style would draw 3-D edges, colours from the library's stock, group boxes drawn as
// rounded frames, and for windows of visual style 1 the flat dotted form look. Where theming is
// on, most of them leave the Qt style's drawing alone.

#include "controls/core/subclasswnd.h"

class QPainter;
class QRect;

namespace qx::controls {

constexpr UINT WM_VEL_BKGNDCOLOR = 0x800E;
// A dialog moved: the dialog's subclass tells each child, whose information icon follows.
constexpr UINT PLDM_PARENTMOVED = 0x800B;

class QV_EXPORT CDialogSubclass : public CSubclassWnd {
public:
    bool windowProc(QEvent* event) override;
    // Sets the style on the dialog and on every object of each child's chain, child dialogs
    // excepted.
    void SetVisualStyle(VEL_VISUAL_STYLE style) override;
    static void SetChildrenVisualStyle(QWidget* window, VEL_VISUAL_STYLE style);
};

class QV_EXPORT CButtonSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    bool IsGroupBox() const { return m_bGroupBox; }
    // The caption with every '&' removed that marks a mnemonic ("&&" keeps one '&').
    static std::string StripMnemonics(const std::string& caption);

private:
    void DrawGroupBox();
    bool m_bGroupBox = false;
};

class QV_EXPORT CStaticSubclass : public CSubclassWnd {
public:
    bool windowProc(QEvent* event) override;
};

class QV_EXPORT CHeaderSubclass : public CSubclassWnd {
public:
    // Style 1 without theming makes the headers flat and unclickable; another style later does
    // not make them clickable again.
    void SetVisualStyle(VEL_VISUAL_STYLE style) override;
};

class QV_EXPORT CDefBorderVSSubclass : public CSubclassWnd {
public:
    bool windowProc(QEvent* event) override;
    // Draws the frame over the control after it painted itself.
    virtual void DrawBorder();

protected:
    void DrawFlatBorder();
};

class QV_EXPORT CVelBorderVSSubclass : public CDefBorderVSSubclass {
public:
    void DrawBorder() override;

protected:
    // The style's edit frame over the whole window, disabled when the window is.
    void DrawThemedBorder();
};

// A list view's headings keep their font whatever rows are selected: Qt draws the headings of a
// table's selected columns bold, wider than the columns were sized for, so a centred heading lost
// a letter at each end.
class QV_EXPORT CListviewSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    void SetVisualStyle(VEL_VISUAL_STYLE style) override;
};

// Without theming the spin control is a flat box in the button face, framed and halved by a line in
// the shadow colour, with a black triangle in each half; themed, the style draws it. The arrows
// are child buttons that keep the clicks, so without theming they paint nothing of their own.
class QV_EXPORT CUpdownSubclass : public CSubclassWnd {
public:
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    // The middle line and the two triangles in the client rectangle (0, 0, w, h).
    static void DrawVertArrows(QPainter& painter, const QRect& client);
    static void DrawHorzArrows(QPainter& painter, const QRect& client);

private:
    void Paint();
};

// Markers: they give the window a chain (so visual styles reach it) and pass everything on.
class QV_EXPORT CTreeviewSubclass : public CSubclassWnd {};
class QV_EXPORT CIpAddressSubclass : public CSubclassWnd {};
class QV_EXPORT CProgressbarSubclass : public CSubclassWnd {};
class QV_EXPORT CHotkeySubclass : public CSubclassWnd {};
class QV_EXPORT CTrackbarSubclass : public CSubclassWnd {};
class QV_EXPORT CToolbarSubclass : public CSubclassWnd {};

// Without theming the thumb is drawn in a grey darker than its track, framed in the shadow colour:
// the Qt style's thumb is lighter than the track, so a long one reads as the empty track and the
// rest of the track as a thumb at the other end.
class QV_EXPORT CScrollbarSubclass : public CSubclassWnd {
public:
    bool windowProc(QEvent* event) override;

private:
    void DrawFlatThumb();
};
class QV_EXPORT CRebarSubclass : public CSubclassWnd {};
class QV_EXPORT CStatusbarSubclass : public CSubclassWnd {};

} // namespace qx::controls
