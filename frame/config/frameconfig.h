#pragma once
// The frame's XML configuration: which services exist, under which names, pictures and keys, and
// where they appear (home service, View and Insert menus, module tree, shortcut bar, associations).
// The holder loads the document once, builds the main window's parts from it on request, owns every
// node it built under its command id with the accelerator table of the configured keys, answers
// XPath look-ups of services, and merges the built-in default back into an outside file.
//
// Document: root `cfg` with `startup` (read by the application framework), `home`, `menu_view`,
// `menu_insert` (items `menu_item`, `menu_popup`, `menu_sep`), every `tree` (`tree_node`,
// `tree_item`), the first `bar` (`bar_group` holding items, or `bar_item` alone) and `assoc`
// (`assoc_service progid=…`, read by the services). Child names compare without case.

#include "framework/plugin/service/cfgnode.h"
#include "platform/ui/accelerator.h"
#include "platform/xml/document.h"

#include <QtCore/Qt>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTreeWidget;
class QWidget;

namespace qx::frame {

using qx::flg::CRtCfgNode;

// Item data of the module tree's items: the command id (0 for an item without an installed
// service) and the picture's number in the skin's image list.
inline constexpr int kTreeCommandRole = Qt::UserRole;
inline constexpr int kTreeImageRole = Qt::UserRole + 1;

// The messages by which the configuration fills the shortcut bar.
inline constexpr UINT WM_BAR_REMOVEALL = 0x8001;
inline constexpr UINT WM_BAR_ADDGROUP = 0x8002;   // wParam image, lParam const char* caption
inline constexpr UINT WM_BAR_ADDITEM = 0x8003;    // lParam const CRtCfgNode*

class CRtFrameConfig {
public:
    enum State : int { kLoaded = 0, kNoDocument = 1, kInvalidFile = 2 };

    CRtFrameConfig();
    ~CRtFrameConfig();
    CRtFrameConfig(const CRtFrameConfig&) = delete;
    CRtFrameConfig& operator=(const CRtFrameConfig&) = delete;

    // A file, or the "res://" address of the default compiled into the program. False with the
    // state kInvalidFile and the cause in LoadError() when it cannot be read or parsed.
    bool Load(const std::string& path);
    // Releases the document (state kNoDocument); the built nodes stay.
    void Close();
    // Deletes every node and the accelerators.
    void Clear();

    // Each runs only while the configuration is loaded; a failing one clears the loaded flag.
    bool BuildHome();
    // The View menu is the main menu's pop-up 1, the Insert menu its pop-up 2, each with its
    // placeholder item; then the accelerator table is made.
    bool BuildMenus(QWidget* mainMenu);
    bool BuildTree(QTreeWidget* tree);
    bool BuildBar(QWidget* shortcutBar);

    const CRtCfgNode* GetNode(UINT id) const;
    // Null when no item carries a key.
    const qx::ui::AcceleratorTable* GetAccelerators() const;
    bool HasService(REFCLSID clsid) const;
    // E_FAIL without a document, E_POINTER when nothing matches (the node untouched).
    HRESULT SelectNode(const char* xpath, qx::xml::Node* node) const;
    // Merges the default's parts (all but `startup`) into the outside file and saves it: 0, or a
    // failure's HRESULT. A configuration that is the default answers 0 at once.
    HRESULT RestoreDefaults();

    bool IsLoaded() const { return m_bLoaded; }
    State GetState() const { return m_nState; }
    const std::string& GetPath() const { return m_strPath; }
    const std::string& LoadError() const { return m_strLoadError; }

    // What is wrong with the document, in Polish.
    struct CheckResult {
        // What makes it unusable: ids beyond their range, a group without a picture number.
        std::vector<std::string> problems;
    };
    // Builds everything into throwaway windows. Leaves the holder cleared.
    CheckResult Check();

private:
    void Register(UINT id, std::unique_ptr<CRtCfgNode> node);
    std::unique_ptr<CRtCfgNode> MakeNode(const qx::xml::Node& element);
    void StartRange(UINT first, UINT last, const char* where);
    // The next id of the range; false (and the problem recorded) beyond its end.
    bool TakeId(UINT& id);
    void BuildMenuItems(QWidget* menu, int position, const qx::xml::Node& parent);
    void BuildTreeItems(QTreeWidget* tree, void* parentItem, const qx::xml::Node& parent);
    void AddAccelerator(const CRtCfgNode& node, UINT id);
    template <class Build>
    bool RunBuild(Build&& build);

    std::map<UINT, std::unique_ptr<CRtCfgNode>> m_nodes;
    const CRtCfgNode* m_pHome = nullptr;
    UINT m_nNextId = 0;
    struct IdRange {
        UINT first = 0;
        UINT last = 0;
        const char* where = "";
    } m_range;
    std::optional<qx::xml::Document> m_document;
    std::string m_strPath;
    std::vector<ACCEL> m_accelEntries;
    std::optional<qx::ui::AcceleratorTable> m_accelerators;
    State m_nState = kLoaded;
    bool m_bLoaded = false;
    std::string m_strLoadError;
    std::vector<std::string> m_problems;
};

// Whether the address names the default configuration compiled into the program.
bool IsDefaultConfiguration(const std::string& path);

} // namespace qx::frame
