#pragma once
// The shortcut bar ("Pasek skrótów"): a fixed-width column of large pictures with captions at the
// left of the main window, optionally divided into groups that buttons at its foot switch. A click on
// a shortcut posts its command (22528 + its place among all shortcuts) to the main window. The
// configuration fills it with three messages: remove all, add a group, add a shortcut.

#include "frame/config/frameconfig.h"
#include "frame/window/outlinebar.h"
#include "frame/window/toolbar.h"

#include <QtWidgets/QListWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::frame {

class CRtShortcutBar;

// What the bar shows of a shortcut, copied from its configuration node: the nodes go and come
// again with every reload of the menus.
struct CRtShortcut {
    std::string label;
    int image = -1;
};

// The shortcuts of the current group: variable-height items painted by the bar's rules, chosen by
// the release of the left button.
class CRtShotcutLBox : public QListWidget {
public:
    static constexpr int kLabelRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;

    explicit CRtShotcutLBox(CRtShortcutBar& bar);
    // The shortcut of the row; nullopt beyond the rows.
    std::optional<CRtShortcut> ShortcutAt(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CRtShortcutBar& m_bar;
};

class CRtShortcutBar : public CRtOutlineBar {
public:
    static constexpr int kListId = 1000;
    static constexpr int kGroupBarId = 1001;
    static constexpr UINT kFirstGroupCommand = 1000;
    static constexpr int kMostGroups = 8;
    static constexpr int kGroupsPerBar = 4;
    static constexpr int kIconHeight = 24;
    static constexpr int kIconWidth = 66;
    static constexpr int kArrowZone = 15;
    static constexpr int kGroupBarHeight = 20;

    CRtShortcutBar();
    ~CRtShortcutBar() override;

    bool CalcLayout(QRect& remaining, QRect& own) override;
    bool windowProc(qx::ui::MessageEvent& message) override;

    int CurrentGroup() const { return m_nCurrentGroup; }
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    // Makes the group current and shows its shortcuts; an index beyond the groups does nothing.
    void ShowGroup(int index);
    // The command of the list's selected shortcut, or 0.
    UINT SelectedCommand() const;
    // The screen rectangle of the shown shortcut whose command `matches`; empty when the bar shows
    // none, so that a tip about it can stand beside it.
    QRect ShownShortcutRect(const std::function<bool(UINT command)>& matches) const;
    // Posts the selected shortcut's command to the main window.
    void ActivateSelection();
    CRtShotcutLBox& List() { return *m_pList; }
    CRtToolBar& UpperGroups() { return *m_pUpper; }
    CRtToolBar& LowerGroups() { return *m_pLower; }

    // The height of a shortcut's item, its label wrapped to the bar's width.
    int ItemHeight(const std::optional<CRtShortcut>& shortcut) const;
    void DrawItem(QPainter& painter, const QRect& rect, const std::optional<CRtShortcut>& shortcut, bool selected,
                  bool focused) const;
    QColor ListColour() const { return m_listColour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadSkin();
    void AddGroup(int image, const std::string& caption);
    void AddShortcut(const CRtCfgNode& node);
    void RemoveAll();
    void AppendToList(const CRtShortcut& shortcut);
    bool CanScrollUp() const;
    bool CanScrollDown() const;
    QRect UpZone() const;
    QRect DownZone() const;
    // The command of the first shortcut of the current group.
    UINT FirstShownCommand() const;

    QPixmap m_header;
    QPixmap m_bottom;
    QPixmap m_icons;
    int m_nHeaderWidth = 90;
    int m_nHeaderHeight = 26;
    CRtShotcutLBox* m_pList;
    CRtToolBar* m_pUpper;
    CRtToolBar* m_pLower;
    QColor m_headerColour;
    QColor m_bottomColour;
    QColor m_listColour;
    std::vector<std::vector<CRtShortcut>> m_groups;
    std::vector<std::string> m_captions;
    int m_nCurrentGroup = -1;
};

} // namespace qx::frame
