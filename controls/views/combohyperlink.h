#pragma once
// "vel_combohyperlink": a link that chooses one value from a list. It shows its label and, after
// " - ", the chosen item, and drops the list down under itself on a click, Space, Enter or Down.
// The dialog fills the list with list-box messages sent to the control; a choice is told to the
// dialog as HLN_COMMAND, which may refuse it (or put a choice of its own with LB_SETCURSEL while
// it is told). A choice that restricts something shows in the highlight colour; the neutral ones
// (item data −1, −2 and −3 unless changed) in the normal colour.

#include <QtWidgets/QListWidget>  // dropwnd.h holds a QPointer to one

#include "controls/cells/dropwnd.h"
#include "controls/views/hyperlink.h"

#include <list>

namespace qx::controls {

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_DIR = 0x018D; // lParam: a path with a file pattern
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_ADDFILE = 0x0196;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198; // lParam: a QRect* for the item's rectangle
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_SETLOCALE = 0x01A5;
constexpr UINT LB_GETLOCALE = 0x01A6;
constexpr UINT LB_SETCOUNT = 0x01A7;
constexpr UINT LB_INITSTORAGE = 0x01A8;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
constexpr UINT LB_GETLISTBOXINFO = 0x01B2;
constexpr LRESULT LB_ERR = -1;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_EXCLUSIVE = 0x8000;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

constexpr UINT CHLM_SETVISIBLEITEMS = 0x8029;
constexpr UINT CHLM_REMOVENEUTRAL = 0x804F;
constexpr UINT CHLM_ADDNEUTRAL = 0x8050;
constexpr UINT CHLM_CLEARNEUTRAL = 0x8051;
constexpr UINT CHLM_HIGHLIGHTSEL = 0x8052;

struct NMCHLSELECT {
    NMHDR hdr;
    int nIndex = -1;
    std::uintptr_t dwItemData = 0;
    int nOldIndex = -1;
};

// The list-box messages a QListWidget answers for the controls that keep their items in one
// (text items, item data under Qt::UserRole); false for another message.
QV_EXPORT bool ListBoxProcedure(QListWidget* list, qx::ui::MessageEvent& m);

class QV_EXPORT CVelComboHyperlink : public CVelLinkBase {
public:
    CVelComboHyperlink();
    ~CVelComboHyperlink() override;
    bool HookWindow(QWidget* window) override;

    std::string DisplayText() const override;
    std::string GetText() const;
    const std::string& Label() const { return m_strText; }
    const std::string& Target() const { return m_strTarget; }
    const std::string& Item() const { return m_strItem; }
    int CurSel() const { return m_nCurSel; }
    bool IsNeutralChoice() const;
    CVelListDropWnd& DropDown() { return m_wndDrop; }

    virtual void DrawListItem(const DRAWITEMSTRUCT& item);
    virtual void MeasureListItem(MEASUREITEMSTRUCT& item);

protected:
    void Activate() override;
    bool WantsKey(int key) const override;
    PaintOptions Options() const override;
    bool OnMessage(qx::ui::MessageEvent& m) override;
    bool windowProc(QEvent* event) override;
    // The characters of the dialog's keys still reach the list's type-ahead.
    LRESULT DialogKeyCode() const override { return DLGC_WANTCHARS; }

private:
    void SetText(const char* text);
    void Choose();
    void Changed();
    QListWidget* List() const { return m_wndDrop.GetListBox(); }
    std::string ItemText(int index) const;

    bool m_bSelSet = true;
    std::string m_strItem;
    std::string m_strText;
    std::string m_strTarget;
    CVelListDropWnd m_wndDrop;
    int m_nCurSel = -1;
    bool m_bHighlightSel = true;
    std::list<std::intptr_t> m_lstNeutral{-1, -2, -3};
};

QV_EXPORT void CombohyperlinkSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
