/*
 * Reads the frame's XML configuration and builds the home entry, two menus with their
 * accelerators, the module tree and the shortcut bar from it. Load must succeed first. A builder
 * then makes a node for an element, takes the next id of its part's range and registers the node
 * under that id, so GetNode can lead from a command back to its configuration. Builders run inside
 * RunBuild, where one exception blocks further building until Load or Check. Check tries the whole
 * build on temporary widgets and returns the problems, and RestoreDefaults writes the default
 * parts into the user's file.
 */
#include "frame/config/frameconfig.h"

#include "frame/config/commandids.h"
#include "framework/app/info.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeWidget>

// The default configuration lives in the program's resources; a static library must register them.
static void initFrameResources()
{
    // Qt does not allow this macro inside a namespace, so the function stands outside qx::frame.
    Q_INIT_RESOURCE(frame);
}

namespace qx::frame {

namespace {

constexpr const char* kResourceScheme = "res://";
constexpr unsigned char FNOINVERT = 0x02;
// m_nAccelModifier is a sum of these bits: 6 means Ctrl and Shift.
constexpr int kAltBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kShiftBit = 4;

bool named(const qx::xml::Node& node, const char* name)
{
    return node.type() == qx::xml::NodeType::Element && qx::base::equalNoCase(node.name(), name);
}

qx::xml::Node firstElement(const qx::xml::Document& document, const char* name)
{
    const auto found = document.elementsByTagName(name);
    return found.empty() ? qx::xml::Node() : found.front();
}

qx::xml::Node firstChildElement(const qx::xml::Node& parent)
{
    for (const auto& child : parent.children())
        if (child.type() == qx::xml::NodeType::Element) return child;
    return {};
}

// The Polish name of an item for messages: its label, else its element name.
std::string itemName(const qx::xml::Node& element)
{
    const auto label = element.attribute("label");
    return label && !label->empty() ? *label : "<" + element.name() + ">";
}

void insertSeparator(QWidget* menu, int position)
{
    auto* popup = qobject_cast<QMenu*>(menu);
    if (!popup) return;
    popup->insertSeparator(qx::ui::menuItemAt(menu, position));
}

QMenu* insertPopup(QWidget* menu, int position, UINT id, const std::string& text)
{
    auto* popup = new QMenu(QString::fromStdString(text), menu);
    qx::ui::setCommandId(popup->menuAction(), id);
    // Qt appends when the action to insert before is null, which lets a new popup fill from
    // position 0. The popup has the menu as its parent and is deleted with it.
    menu->insertAction(qx::ui::menuItemAt(menu, position), popup->menuAction());
    return popup;
}

} // namespace

bool IsDefaultConfiguration(const std::string& path)
{
    return path.size() >= 6 && qx::base::equalNoCase(std::string_view(path).substr(0, 6), kResourceScheme);
}

CRtFrameConfig::CRtFrameConfig()
{
    initFrameResources();
}

CRtFrameConfig::~CRtFrameConfig() = default;

// The old document is dropped before the new one is read, so a failure leaves no document, while
// m_strPath keeps its former value. Nodes already built are not touched; Clear removes those.
bool CRtFrameConfig::Load(const std::string& path)
{
    m_document.reset();
    m_bLoaded = false;
    m_strLoadError.clear();
    try {
        // Only the exact scheme reads the resource; any other text is a file name.
        m_document = path.starts_with(kResourceScheme)
                         ? qx::xml::Document::parse(qx::app::readConfiguration(path), path)
                         : qx::xml::Document::load(path);
    } catch (const qx::base::Error& e) {
        m_nState = kInvalidFile;
        m_strLoadError = e.what();
        return false;
    }
    m_strPath = path;
    m_nState = kLoaded;
    m_bLoaded = true;
    return true;
}

// Registered nodes remain, so GetNode still answers. m_bLoaded is left alone too, which is why
// RunBuild also tests the document.
void CRtFrameConfig::Close()
{
    m_document.reset();
    m_nState = kNoDocument;
}

// m_pHome points into m_nodes and must be reset with them. Entries left in m_accelEntries would be
// doubled by the next build.
void CRtFrameConfig::Clear()
{
    m_nodes.clear();
    m_accelEntries.clear();
    m_accelerators.reset();
    m_pHome = nullptr;
}

// An exception becomes a text in m_problems and clears m_bLoaded, so the builders that follow
// return false at once. Items inserted before the exception stay in their widgets.
template <class Build>
bool CRtFrameConfig::RunBuild(Build&& build)
{
    if (!m_bLoaded || !m_document) return false;
    try {
        build();
        return true;
    } catch (const std::exception& e) {
        m_problems.push_back(e.what());
        m_bLoaded = false;
        return false;
    }
}

void CRtFrameConfig::Register(UINT id, std::unique_ptr<CRtCfgNode> node)
{
    m_nodes[id] = std::move(node);
}

std::unique_ptr<CRtCfgNode> CRtFrameConfig::MakeNode(const qx::xml::Node& element)
{
    return std::make_unique<CRtCfgNode>(element);
}

void CRtFrameConfig::StartRange(UINT first, UINT last, const char* where)
{
    m_range = {first, last, where};
    m_nNextId = first;
}

// The last id is still handed out: the tree's range, 20480 to 22527, gives 22527 - 20480 + 1 =
// 2048 ids, and item 2049 is refused. Callers leave a refused item out and go on, so the problem
// is recorded once, not per item.
bool CRtFrameConfig::TakeId(UINT& id)
{
    if (m_nNextId > m_range.last) {
        // Beyond its range an id would belong to another command (history, login, other parts).
        const std::string problem = qx::base::format("%s ma za dużo pozycji (najwyżej %u).", m_range.where,
                                                     m_range.last - m_range.first + 1);
        if (std::find(m_problems.begin(), m_problems.end(), problem) == m_problems.end()) m_problems.push_back(problem);
        return false;
    }
    id = m_nNextId++;
    return true;
}

bool CRtFrameConfig::BuildHome()
{
    return RunBuild([&] {
        auto node = MakeNode(firstElement(*m_document, "home"));
        m_pHome = node.get();
        Register(ID_HOME, std::move(node));
    });
}

bool CRtFrameConfig::BuildMenus(QWidget* mainMenu)
{
    return RunBuild([&] {
        struct MenuPart {
            const char* element;
            int position;
            UINT first;
            UINT last;
            const char* where;
        };
        static constexpr MenuPart kMenus[] = {{"menu_view", 1, ID_VIEW_FIRST, ID_VIEW_LAST, "Menu „Widok”"},
                                              {"menu_insert", 2, ID_INSERT_FIRST, ID_INSERT_LAST, "Menu „Dodaj”"}};
        for (const MenuPart& part : kMenus) {
            const auto element = firstElement(*m_document, part.element);
            if (!element) continue;
            StartRange(part.first, part.last, part.where);
            QAction* item = qx::ui::menuItemAt(mainMenu, part.position);
            QMenu* menu = item ? item->menu() : nullptr;
            const int placeholder = menu ? qx::ui::menuItemPosition(menu, part.first) : -1;
            if (placeholder < 0) continue;
            // The placeholder carries the first id of the range, which the first built item takes
            // over, so it must go before building. Its position is where the items start; a menu
            // without it is left as it is.
            qx::ui::deleteMenuItem(menu, placeholder);
            BuildMenuItems(menu, placeholder, element);
        }
        if (!m_accelEntries.empty()) m_accelerators.emplace(m_accelEntries);
    });
}

// The id counter is shared by all levels and runs in document order: a popup with two visible
// items starting at 12289 takes 12289, its items 12290 and 12291, and the next item 12292.
// Invisible commands use up neither an id nor a position, while popups are added without that
// test. A popup refused an id loses its children too.
void CRtFrameConfig::BuildMenuItems(QWidget* menu, int position, const qx::xml::Node& parent)
{
    for (const auto& child : parent.children()) {
        if (child.type() != qx::xml::NodeType::Element) continue;
        if (named(child, "menu_sep")) {
            insertSeparator(menu, position++);
            continue;
        }
        auto node = MakeNode(child);
        if (named(child, "menu_popup")) {
            UINT id = 0;
            if (!TakeId(id)) continue;
            QMenu* popup = insertPopup(menu, position++, id, node->GetPath(false));
            Register(id, std::move(node));
            BuildMenuItems(popup, 0, child);
            continue;
        }
        if (!node->m_bVisible) continue;
        UINT id = 0;
        if (!TakeId(id)) continue;
        AddAccelerator(*node, id);
        qx::ui::insertCommand(menu, position++, id, node->GetPath(true));
        // The node is moved away here, so its path and accelerator must be read before this line.
        Register(id, std::move(node));
    }
}

// A command without a key, or with a key name that is not recognised, still gets its menu item,
// just no accelerator.
void CRtFrameConfig::AddAccelerator(const CRtCfgNode& node, UINT id)
{
    if (node.m_strAccelKey.empty()) return;
    const int key = qx::app::KeyNameToVirtualKey(node.m_strAccelKey);
    if (key < 0) return;
    ACCEL entry;
    entry.fVirt = FVIRTKEY | FNOINVERT;
    if (node.m_nAccelModifier & kAltBit) entry.fVirt |= FALT;
    if (node.m_nAccelModifier & kCtrlBit) entry.fVirt |= FCONTROL;
    if (node.m_nAccelModifier & kShiftBit) entry.fVirt |= FSHIFT;
    entry.key = static_cast<std::uint16_t>(key);
    entry.cmd = static_cast<std::uint16_t>(id);
    m_accelEntries.push_back(entry);
}

bool CRtFrameConfig::BuildTree(QTreeWidget* tree)
{
    return RunBuild([&] {
        const auto trees = m_document->elementsByTagName("tree");
        StartRange(ID_TREE_FIRST, ID_TREE_LAST, "Drzewo modułów");
        for (const auto& element : trees) BuildTreeItems(tree, nullptr, element);
    });
}

// Visibility is tested for tree_item but not for tree_node. The id is taken before the item is
// allocated, so a refusal leaves nothing to delete; afterwards the tree or the parent item owns
// it. An item without a service still uses up an id and is registered.
void CRtFrameConfig::BuildTreeItems(QTreeWidget* tree, void* parentItem, const qx::xml::Node& parent)
{
    for (const auto& child : parent.children()) {
        const bool branch = named(child, "tree_node");
        if (!branch && !named(child, "tree_item")) continue;
        auto node = MakeNode(child);
        if (!branch && !node->m_bVisible) continue;
        UINT id = 0;
        if (!TakeId(id)) continue;
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(node->GetPath(false)));
        // Only items of installed services can be fired.
        item->setData(0, kTreeCommandRole, node->m_clsid == GUID_NULL ? 0u : id);
        item->setData(0, kTreeImageRole, node->m_nImage);
        if (parentItem) static_cast<QTreeWidgetItem*>(parentItem)->addChild(item);
        else tree->addTopLevelItem(item);
        Register(id, std::move(node));
        if (branch) BuildTreeItems(tree, item, child);
    }
}

// Without a bar element the present contents stay, as the return comes before the removal. The
// first child element decides the layout: groups, where other elements between them are skipped,
// or a flat list.
bool CRtFrameConfig::BuildBar(QWidget* shortcutBar)
{
    return RunBuild([&] {
        const auto element = firstElement(*m_document, "bar");
        if (!element) return;
        qx::ui::sendMessage(shortcutBar, WM_BAR_REMOVEALL);
        StartRange(ID_BAR_FIRST, ID_BAR_LAST, "Pasek skrótów");
        const auto addItem = [&](const qx::xml::Node& child) {
            auto node = MakeNode(child);
            UINT id = 0;
            if (!TakeId(id)) return;
            // The bar receives the node's bare address. Register moves only the owning pointer, so
            // the address stays valid until Clear or until the id is registered again.
            qx::ui::sendMessage(shortcutBar, WM_BAR_ADDITEM, 0, reinterpret_cast<LPARAM>(node.get()));
            Register(id, std::move(node));
        };
        const auto first = firstChildElement(element);
        if (named(first, "bar_group")) {
            for (const auto& group : element.children()) {
                if (!named(group, "bar_group")) continue;
                const auto image = group.attribute("image");
                qx::com::Variant number(image.value_or(""));
                if (!image || FAILED(number.changeType(VT_I4)))
                    throw qx::base::Error(E_FAIL, "Grupa „" + itemName(group) +
                                                      "” paska skrótów nie ma poprawnego numeru obrazka.");
                const std::string caption = group.attribute("label").value_or("");
                // The caption is a local string, so its address holds only for this pass of the
                // loop.
                qx::ui::sendMessage(shortcutBar, WM_BAR_ADDGROUP, static_cast<WPARAM>(number.get<VT_I4>()),
                                    reinterpret_cast<LPARAM>(caption.c_str()));
                for (const auto& child : group.children())
                    if (child.type() == qx::xml::NodeType::Element) addItem(child);
            }
        } else if (named(first, "bar_item")) {
            for (const auto& child : element.children())
                if (child.type() == qx::xml::NodeType::Element) addItem(child);
        }
    });
}

const CRtCfgNode* CRtFrameConfig::GetNode(UINT id) const
{
    const auto found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : found->second.get();
}

const qx::ui::AcceleratorTable* CRtFrameConfig::GetAccelerators() const
{
    return m_accelerators ? &*m_accelerators : nullptr;
}

// Searches registered nodes, so a service whose menu item is invisible is not found through that
// item.
bool CRtFrameConfig::HasService(REFCLSID clsid) const
{
    for (const auto& [id, node] : m_nodes)
        if (node->m_clsid == clsid) return true;
    return false;
}

HRESULT CRtFrameConfig::SelectNode(const char* xpath, qx::xml::Node* node) const
{
    if (!m_document) return E_FAIL;
    if (!xpath || !node) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const auto found = m_document->selectSingleNode(xpath);
        if (!found) return E_POINTER;
        *node = found;
        return S_OK;
    });
}

// Default parts replace those of the same name, and missing ones are added. The startup element is
// excluded from the selection, so the user's own stays, as do parts the defaults do not have. A
// configuration read from the resource needs no restoring and counts as success.
HRESULT CRtFrameConfig::RestoreDefaults()
{
    if (IsDefaultConfiguration(m_strPath)) return S_OK;
    if (!m_document) return E_FAIL;
    return qx::com::guarded([&] {
        const auto defaults = qx::xml::Document::parse(
            qx::app::readConfiguration(qx::app::defaultConfigurationAddress()), "DEF_CONFIG.XML");
        auto root = m_document->selectSingleNode("/cfg");
        if (!root) throw qx::base::Error(E_FAIL, "Plik konfiguracji nie ma elementu „cfg”.");
        const auto parts = defaults.selectNodes("/cfg/*[not(name()='startup')]");
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            const auto existing = root.selectSingleNode(part->name());
            if (existing) root.replaceChild(*part, existing);
            else root.appendChild(*part);
        }
        // Saving comes last, so an exception in the steps above leaves the file on disk unchanged.
        m_document->save(m_strPath);
    });
}

// Clears the nodes and accelerators before and after the trial, including those of an earlier real
// build, so GetNode finds nothing afterwards until the parts are built again.
CRtFrameConfig::CheckResult CRtFrameConfig::Check()
{
    m_problems.clear();
    Clear();
    QMenuBar menu;
    for (int i = 0; i < 3; ++i) menu.addMenu(QString::number(i));
    // BuildMenus skips a menu without its placeholder, so positions 1 and 2 need one each for
    // their items to be checked.
    qx::ui::appendCommand(qx::ui::menuItemAt(&menu, 1)->menu(), ID_VIEW_FIRST, "");
    qx::ui::appendCommand(qx::ui::menuItemAt(&menu, 2)->menu(), ID_INSERT_FIRST, "");
    QTreeWidget tree;
    QWidget bar;
    BuildHome();
    BuildMenus(&menu);
    BuildTree(&tree);
    BuildBar(&bar);
    Clear();
    // A failed trial build has cleared the flag; it is set again so that the loaded document can
    // still be used for a real build.
    m_bLoaded = m_document.has_value() && m_nState == kLoaded;
    return {std::exchange(m_problems, {})};
}

} // namespace qx::frame
