/*
 * Shows the records behind an object as a tree, with the fields of the chosen record as name/value
 * rows beside it, and saves the object's recordsets as templates. The constructor picks one of two
 * modes, told apart later by m_pSource: walking the nodes of a source, or following the parent
 * links between an object's data definitions. OnLoadData builds the tree. Its items carry an index
 * into m_NodeItems or m_ObjItems, through which a selection finds its record again and copies the
 * fields into a fresh recordset for the list.
 */
#include "controls/dialogs/objdetails.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/gridmodel.h"
#include "controls/grid/positionguards.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/base/utf8.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtWidgets/QTreeWidget>

#include <mutex>

namespace qx::controls {

namespace {

constexpr int itemIndexRole = Qt::UserRole;
// Equals the width of the WARTOSC column in CreateEmptyRs; a larger limit would need a wider
// column there.
constexpr long shownValueChars = 255;

void registerDetailsTemplate()
{
    // Both constructors ask for the registration; the flag lets only the first call in the process
    // carry it out.
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        RegisterDialogTemplate(
            "IDD_OBJ_DETAILS",
            qx::ui::DialogTemplate{
                "CComFlgObj - szczegóły",
                {301, 220},
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                8,
                {{"Static", "", IDC_DETAILS_BAND, {0, 0, 7, 191}, child | SS_BLACKFRAME},
                 {"Static", "Nazwa wzorca:", 0xFFFF, {7, 10, 50, 8}, child},
                 {"Edit", "", IDC_DETAILS_NAME, {62, 7, 184, 14}, tab | WS_BORDER | ES_AUTOHSCROLL},
                 {"Button", "ZP.", IDC_DETAILS_SAVE_FILES, {248, 7, 21, 14}, tab},
                 {"SysTreeView32", "", IDC_DETAILS_TREE, {7, 29, 100, 155},
                  tab | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP},
                 {"Static", "", 3042, {109, 29, 3, 155}, WS_CHILD | WS_DISABLED | SS_BLACKFRAME},
                 {"ListBox", "", IDC_DETAILS_LIST, {114, 29, 180, 155}, tab | WS_BORDER},
                 {"Button", "Porównaj", IDC_DETAILS_COMPARE, {7, 199, 54, 14}, WS_CHILD | WS_DISABLED},
                 {"Button", "Zamknij", IDCANCEL, {244, 199, 50, 14}, tab},
                 {"Button", "ZBD", IDC_DETAILS_SAVE_DB, {273, 7, 21, 14}, tab}}});
    });
}

// The name/value list: the identifier kept out of sight, the name and the value shown.
constexpr CVelListInfo kDetailsList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15, "Ewidencja akordów",
                                    kDefaultColor, kDefaultColor, "", "", 1, "", 1};

constexpr CVelColInfo detailsColumn(const char* field, const char* caption, std::int32_t id)
{
    // Only id 1, the identifier, is hidden: it is forced into the SQL and gets width 0, while ids
    // 2 and 3 are shown with width 100.
    const bool shown = id > 1;
    CVelColInfo column{};
    column.bForceInSQL = shown ? 0 : 1;
    column.bAllowShow = shown ? 1 : 0;
    column.bAllowSort = 1;
    column.nColOption3 = shown ? 0 : 4;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = shown ? 100 : 0;
    column.nHeaderAlign = vaCenter;
    column.bVisible = shown ? 1 : 0;
    column.nColumnID = id;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = column.clrHeaderText = column.clrSumBack =
        column.clrSumText = kDefaultColor;
    return column;
}

// The field names must match those CreateEmptyRs appends and addNameValue fills, as the list finds
// its values by them.
constexpr CVelColInfo kDetailsColumns[] = {detailsColumn("ID", "ID", 1), detailsColumn("NAZWA", "Nazwa", 2),
                                           detailsColumn("WARTOSC", "Wartość", 3)};
constexpr CVelTableInfo kDetailsTable{0, 0, 0, "AKORD", "pd_Uzytkownik", "uz_Id", "", "", 0, 0};

// The interface U of an object: null for a null object or a missing interface; any other failure
// of the query raises.
template <class U, class T>
com::ComPtr<U> queried(const com::ComPtr<T>& object)
{
    if (!object)
        return {};
    HRESULT hr = S_OK;
    auto result = object.template tryAs<U>(&hr);
    // A missing interface is an ordinary answer and comes back as an empty pointer, so callers
    // have to test the result.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        throw com::ComError(hr);
    return result;
}

long longNumberOf(const com::Variant& value)
{
    return value.converted(VT_I4).get<VT_I4>();
}

// The first characters of a text.
std::string firstChars(const std::string& text, long count)
{
    // Counts characters, not bytes: decodeUtf8 moves `pos` past a whole character, so the cut
    // never splits one. For "Żuk" and a count of 1 the result is "Ż", two bytes long. A shorter
    // text comes back whole.
    std::size_t pos = 0;
    for (long n = 0; n < count && pos < text.size(); ++n)
        base::decodeUtf8(text, pos);
    return text.substr(0, pos);
}

// A field's value as the list shows it: long binary values by a word, other long values cut.
com::Variant shownValue(ado::Field& field, bool wordForBinary)
{
    // A size of 255 still returns the value in its own type; from 256 on the list gets a text
    // instead.
    if (field.actualSize() <= shownValueChars)
        return field.value();
    const auto type = field.type();
    // Source mode asks for the word; object mode does not, and there a long binary value is turned
    // into text and cut like the others.
    if (wordForBinary && (type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary))
        return com::Variant("(wartość binarna)");
    return com::Variant(firstChars(field.value().toText(), shownValueChars));
}

void addNameValue(const RsPtr& target, long id, const std::string& name, const com::Variant& value)
{
    target->addNew();
    target->fields()["ID"].setValue(com::Variant(static_cast<std::int32_t>(id)));
    target->fields()["NAZWA"].setValue(com::Variant(name));
    // Null and empty variants are both stored as NULL, which keeps them apart from an empty text
    // when ListLines prints them.
    target->fields()["WARTOSC"].setValue(value.isNull() || value.isEmpty() ? com::Variant::null()
                                                                           : com::Variant(value.toText()));
    target->update();
}

} // namespace

std::filesystem::path TemplateFileName(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& table)
{
    std::string file = name + " " + table;
    // A separator in the name would make the joined path point into another folder. The name "a/b"
    // with the table "pd_Okres" gives the file "a_b pd_Okres".
    for (char& c : file)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    // A leading dot would hide the file on Unix systems, so ".x" becomes "_x".
    if (!file.empty() && file.front() == '.')
        file.front() = '_';
    return folder / file;
}

CObjDetailsDlg::CObjDetailsDlg(com::ComPtr<IFlgInstance> instance, CTestRsSource* source, QWidget* parent)
    : CFlgDialog("IDD_OBJ_DETAILS", parent), m_pInstance(std::move(instance)), m_pSource(source)
{
    // Source mode: m_pObject is not set here, so saving to files later stops without writing.
    registerDetailsTemplate();
    InitObject();
    onCommand(IDC_DETAILS_SAVE_FILES, [this] { OnBnClickedSaveTemplate(); });
    onCommand(IDC_DETAILS_SAVE_DB, [this] { OnBnClickedSaveTemplateToDB(); });
}

CObjDetailsDlg::CObjDetailsDlg(com::ComPtr<IFlgInstance> instance, com::ComPtr<IUnknown> object, QWidget* parent)
    : CFlgDialog("IDD_OBJ_DETAILS", parent), m_pInstance(std::move(instance))
{
    registerDetailsTemplate();
    // An object without IFlgItem leaves m_pObject empty; loading then finds no data setup and
    // WyswietlRs raises E_POINTER.
    m_pObject = queried<IFlgItem>(object);
    InitObject();
    onCommand(IDC_DETAILS_SAVE_FILES, [this] { OnBnClickedSaveTemplate(); });
    onCommand(IDC_DETAILS_SAVE_DB, [this] { OnBnClickedSaveTemplateToDB(); });
}

void CObjDetailsDlg::InitObject()
{
    if (!m_pList) {
        m_pList = new CListCnt(this);
        // Kept hidden until OnLoadData puts the list where the placeholder control is.
        m_pList->hide();
    }
    m_pList->SetConfig(&kDetailsList, kDetailsColumns, static_cast<int>(std::size(kDetailsColumns)), &kDetailsTable, 1,
                       GetInstance().get(), "Solvane.WierszDanych");
    SetColorWindowBkgnd(IDC_DETAILS_BAND);
    // Without an instance there is nothing to ask for a skin, so the dialog keeps the one it has.
    if (const auto instance = GetInstance())
        SetSkin(queried<IFlgSkin>(instance));
    m_bSizeGrip = true;
}

CObjDetailsDlg::~CObjDetailsDlg() = default;

HRESULT CObjDetailsDlg::CreateEmptyRs(RsPtr& recordset)
{
    // Exceptions become the returned HRESULT. The caller's pointer is assigned last, so after a
    // failure it still holds what it held before.
    return com::guarded([&] {
        auto rows = ado::Recordset::create();
        // The recordset has no connection: its rows live on the client, and its fields have to be
        // appended before it is opened.
        rows->setCursorLocation(ado::adUseClient);
        const long attributes = ado::adFldUpdatable | ado::adFldMayBeNull;
        rows->fields().append("ID", ado::adInteger, 4, attributes);
        rows->fields().append("NAZWA", ado::adVarChar, 50, attributes);
        rows->fields().append("WARTOSC", ado::adVarChar, 255, attributes);
        rows->open();
        recordset = rows;
    });
}

void CObjDetailsDlg::SubclassControls()
{
    m_Tree = qobject_cast<QTreeWidget*>(item(IDC_DETAILS_TREE));
    // The tree is also the context object, so the connection ends with it. The guard keeps
    // exceptions raised while a record is copied from travelling through Qt's signal code.
    if (m_Tree)
        QObject::connect(m_Tree, &QTreeWidget::currentItemChanged, m_Tree,
                         [this](QTreeWidgetItem* current) {
                             qx::ui::guarded(this, [&] { OnTvnSelchangedTree(current); });
                         });
}

void CObjDetailsDlg::OnLoadData(CFlgDataExchange&)
{
    // The name/value rows take the place of the list placeholder, empty until a record is chosen.
    RsPtr empty;
    // The list gets its empty recordset before the tree is filled, because a selection in the tree
    // replaces that recordset.
    if (SUCCEEDED(CreateEmptyRs(empty)) && m_pList) {
        m_pList->SetMainRecordset(empty);
        m_pList->Init(item(IDC_DETAILS_LIST));
    }
    if (m_pSource) {
        Load();
        return;
    }
    const auto setup = queried<IFlgDataSetup>(m_pObject);
    // Definition 0 is the root of the tree. Its rows are not filtered by a parent, so the key -1
    // is never used.
    WyswietlRs(setup.get(), 0, -1, nullptr);
}

void CObjDetailsDlg::AddFlexConstraints()
{
    m_FlexPlugin->AddFlexConstraint(IDC_DETAILS_TREE, CVelFlexHorizontalConstraint(0.0, 0.33),
                                    CVelFlexVerticalConstraint(0.0, 1.0));
    m_FlexPlugin->AddFlexConstraint(IDC_DETAILS_LIST, CVelFlexHorizontalConstraint(0.38, 1.0),
                                    CVelFlexVerticalConstraint(0.0, 1.0));
    m_FlexPlugin->AddFlexConstraint(IDC_DETAILS_NAME, CVelFlexHorizontalConstraint(0.2, 0.82), FLX_VERTICALLYFIXED);
    // Both save buttons get the same constraints, so they move together when the dialog is
    // resized.
    for (const int id : {IDC_DETAILS_SAVE_FILES, IDC_DETAILS_SAVE_DB})
        m_FlexPlugin->AddFlexConstraint(id, FLX_SHIFTRIGHT, FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(IDC_DETAILS_COMPARE, FLX_HORIZONTALLYFIXED, FLX_SHIFTDOWN);
    m_FlexPlugin->AddFlexConstraint(IDCANCEL, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
}

// ---- source mode

HRESULT CObjDetailsDlg::Load()
{
    // Fails only without a source; a source with no first level gives an empty tree and S_OK.
    if (!m_pSource)
        return E_FAIL;
    if (const auto root = m_pSource->GetFirstLevelNode())
        PrzejdzWezel(root, nullptr);
    return S_OK;
}

void CObjDetailsDlg::PrzejdzWezel(CSmartPtr<CLevelNode> level, QTreeWidgetItem* parent)
{
    // Levels beside each other are walked by this loop and hang under the same parent item; deeper
    // ones come through PrzejdzRs, which calls back here for each record that got an item. A null
    // level ends the recursion.
    for (; level; level = level->GetNextLevelNode())
        PrzejdzRs(level->GetRsNode(), parent);
}

void CObjDetailsDlg::PrzejdzRs(CSmartPtr<CRsNode> node, QTreeWidgetItem* parent)
{
    RsPtr rows;
    node->GetRs(rows);
    if (!rows || rows->recordCount() <= 0)
        return;
    // The child level is asked for while the recordset stands on the record, so it has to happen
    // before moveNext.
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        // A record whose first field is no number has no record number, so no item.
        if (QTreeWidgetItem* itemOfRow = WstawDoDrzewa(node, rows, parent))
            PrzejdzWezel(node->GetFirstChildLevelNode(rows), itemOfRow);
    }
}

QTreeWidgetItem* CObjDetailsDlg::WstawDoDrzewa(CSmartPtr<CRsNode> node, const RsPtr& recordset,
                                               QTreeWidgetItem* parent)
{
    ado::Field& first = recordset->fields()[0L];
    const com::Variant value = first.value();
    if (value.isNull() || value.isEmpty())
        return nullptr;
    const long number = longNumberOf(value);
    // The entry goes in first, so its index is the size minus one. Nothing here removes entries,
    // which keeps the indexes stored in the tree valid. For number 17 and the field "okr_Id" the
    // item reads "17    okr_Id".
    m_NodeItems.push_back({std::move(node), number});
    return AddItemToTree(base::format("%ld    %s", number, first.name().c_str()), m_NodeItems.size() - 1, parent);
}

// ---- object mode

void CObjDetailsDlg::WyswietlRs(IFlgDataSetup* setup, long definition, long parentKey, QTreeWidgetItem* parent)
{
    if (!setup)
        throw com::ComError(E_POINTER);
    auto data = queried<IFlgDataSet>(com::ComPtr<IFlgDataSetup>(setup));
    if (!data)
        throw com::ComError(E_POINTER);
    com::ComPtr<IDispatch> dispatch;
    data->GetRecordset(definition, dispatch.put());
    const RsPtr rows = ado::recordsetOf(dispatch.get());
    if (!rows || rows->recordCount() < 1 || (rows->eof() && rows->bof()))
        return;
    const FLG_DATA_DEF* record = nullptr;
    com::check(setup->GetDataDef(definition, &record));
    const CRecordsetBookmark keep(rows);
    if (definition != 0) {
        // Keeps only the rows that belong to the parent record: link field "okr_Id" and key 17
        // give "okr_Id=17". The value is written without quotes, so the link must be a numeric
        // field.
        rows->setFilter(com::Variant(base::format("%s=%ld", record->szLink, parentKey)));
        // In ADO the count covers only the rows that pass the filter, so it is tested again for
        // this parent.
        if (rows->recordCount() < 1 || (rows->eof() && rows->bof()))
            return;
    }
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        QTreeWidgetItem* row = WyswietlRekord(rows, definition, parent);
        // A record whose first field is NULL has no record number, so no item and no children.
        if (row == parent)
            continue;
        // Child rows link to the szKey field, which need not be the first field that gives the
        // item its number.
        Wyswietl(setup, definition, longNumberOf(rows->fields()[record->szKey].value()), row);
    }
}

QTreeWidgetItem* CObjDetailsDlg::WyswietlRekord(const RsPtr& recordset, long definition, QTreeWidgetItem* parent)
{
    // Returning the parent itself means that no item was added; WyswietlRs compares the two
    // pointers to see it.
    if (recordset->recordCount() == 0 || recordset->eof() || recordset->bof())
        return parent;
    ado::Field& first = recordset->fields()[0L];
    const com::Variant value = first.value();
    if (value.isNull() || value.isEmpty())
        return parent;
    return AddItemToTree(base::format("%s->%s ", first.name().c_str(), value.toText().c_str()), definition,
                         longNumberOf(value), parent);
}

void CObjDetailsDlg::Wyswietl(IFlgDataSetup* setup, long definition, long key, QTreeWidgetItem* row)
{
    long count = 0;
    setup->GetDataDefCount(&count);
    // The definitions form a flat list, so the children are found by scanning it for entries whose
    // nParent is this definition. An entry that cannot be read is skipped.
    for (long position = 0; position < count; ++position) {
        const FLG_DATA_DEF* child = nullptr;
        // A definition may name itself as its parent, for example index 0 with parent 0; without
        // the last test it would call itself without end.
        if (SUCCEEDED(setup->GetDataDef(position, &child)) && child && child->nParent == definition &&
            child->nIndex != definition)
            WyswietlRs(setup, child->nIndex, key, row);
    }
}

QTreeWidgetItem* CObjDetailsDlg::AddItemToTree(const std::string& text, long definition, long recordNumber,
                                               QTreeWidgetItem* parent)
{
    // The definition and the number are both needed to find the record later, but an item carries
    // one value, so the pair is stored and the item gets its index.
    m_ObjItems.push_back({definition, recordNumber});
    return AddItemToTree(text, m_ObjItems.size() - 1, parent);
}

QTreeWidgetItem* CObjDetailsDlg::AddItemToTree(const std::string& text, std::size_t data, QTreeWidgetItem* parent)
{
    auto* treeItem = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    // Written as an unsigned 64-bit number and read back the same way in OnTvnSelchangedTree.
    treeItem->setData(0, itemIndexRole, QVariant::fromValue(static_cast<qulonglong>(data)));
    if (parent)
        parent->addChild(treeItem);
    else if (m_Tree)
        m_Tree->addTopLevelItem(treeItem);
    return treeItem;
}

// ---- the record shown

HRESULT CObjDetailsDlg::CopyDataToRs(CSmartPtr<CRsNode> node, RsPtr& recordset, long recordNumber)
{
    RsPtr source;
    node->GetRs(source);
    // The caller's recordset is filled directly, so when the record is not found it still holds
    // the table name row, and the list shows that row alone.
    CreateEmptyRs(recordset);
    std::string table;
    std::string key;
    node->GetTableName(table);
    addNameValue(recordset, 1, "<Nazwa tabeli>", com::Variant(table));
    node->GetKeyField(key);
    if (!source)
        throw com::ComError(E_POINTER);
    if (source->eof())
        return E_FAIL;
    // ADO searches forward from the current record, so the search has to start at the first;
    // finding nothing leaves the recordset at its end.
    source->moveFirst();
    source->find(base::format("%s=%ld", key.c_str(), recordNumber));
    if (source->eof())
        return E_FAIL;
    // Row 1 is the table name, so the fields are numbered from 2.
    long id = 2;
    for (long i = 0; i < source->fields().count(); ++i) {
        ado::Field& field = source->fields()[i];
        addNameValue(recordset, id++, field.name(), shownValue(field, true));
    }
    // Adding rows leaves the recordset on the last one, so it goes back to the first before it is
    // handed over.
    recordset->moveFirst();
    return S_OK;
}

HRESULT CObjDetailsDlg::CopyDataToRs(long definition, long recordNumber, RsPtr& recordset)
{
    auto data = queried<IFlgDataSet>(m_pObject);
    auto setup = queried<IFlgDataSetup>(m_pObject);
    // An empty m_pObject gives two empty pointers, so this test covers a missing object as well as
    // a missing interface.
    if (!setup || !data)
        throw com::ComError(E_POINTER);
    com::ComPtr<IDispatch> dispatch;
    data->GetRecordset(definition, dispatch.put());
    const FLG_DATA_DEF* record = nullptr;
    com::check(setup->GetDataDef(definition, &record));
    const RsPtr source = ado::recordsetOf(dispatch.get());
    if (!source)
        throw com::ComError(E_POINTER);
    if (source->recordCount() <= 0)
        return E_FAIL;
    source->moveFirst();
    source->find(base::format("%s=%ld", record->szKey, recordNumber));
    if (source->eof())
        return E_FAIL;
    // Built in a local recordset and handed over only when complete. If the record is not found
    // the caller's pointer stays empty and the list keeps the record shown before.
    RsPtr rows;
    CreateEmptyRs(rows);
    addNameValue(rows, 1, "<Nazwa tabeli>", com::Variant(record->szTable));
    long id = 2;
    for (long i = 0; i < source->fields().count(); ++i) {
        ado::Field& field = source->fields()[i];
        addNameValue(rows, id++, field.name(), shownValue(field, false));
    }
    rows->moveFirst();
    recordset = rows;
    return S_OK;
}

void CObjDetailsDlg::OnTvnSelchangedTree(QTreeWidgetItem* treeItem)
{
    // Qt reports a null item when the tree loses its current item, for example when it is cleared.
    if (!treeItem)
        return;
    // The index alone does not tell which vector it belongs to; the mode does, since one dialog
    // fills only one of the two.
    const auto index = static_cast<std::size_t>(treeItem->data(0, itemIndexRole).toULongLong());
    RsPtr rows;
    if (m_pSource && index < m_NodeItems.size())
        CopyDataToRs(m_NodeItems[index].node, rows, m_NodeItems[index].recordNumber);
    else if (!m_pSource && index < m_ObjItems.size())
        CopyDataToRs(m_ObjItems[index].definition, m_ObjItems[index].recordNumber, rows);
    if (rows)
        ShowRecord(rows);
}

void CObjDetailsDlg::ShowRecord(const RsPtr& recordset)
{
    if (recordset && m_pList)
        m_pList->ReplaceMainRecordset(recordset, TRUE);
}

std::vector<std::string> CObjDetailsDlg::TreeLines() const
{
    std::vector<std::string> lines;
    if (!m_Tree)
        return lines;
    // Walks depth first, a node before its children, with two spaces per level: an item at depth 2
    // starts with four. The lambda calls itself, so it needs a std::function with a name.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
        lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->text(0).toStdString());
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < m_Tree->topLevelItemCount(); ++i)
        walk(m_Tree->topLevelItem(i), 0);
    return lines;
}

std::vector<std::string> CObjDetailsDlg::ListLines() const
{
    std::vector<std::string> lines;
    CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr;
    if (!grid)
        return lines;
    // Record rows of the grid count from 1, so the last one is records() itself.
    for (long row = 1; row <= grid->Model().records(); ++row) {
        com::Variant name;
        com::Variant value;
        m_pList->GetValueFromRow(static_cast<ROWCOL>(row), com::Variant("NAZWA"), name);
        m_pList->GetValueFromRow(static_cast<ROWCOL>(row), com::Variant("WARTOSC"), value);
        lines.push_back(name.toText() + "=" + (value.isNull() ? "<NULL>" : value.toText()));
    }
    return lines;
}

void CObjDetailsDlg::SelectTreeItem(int position)
{
    if (!m_Tree)
        return;
    // Counts from 0 in the order TreeLines prints: with a root that has two children, position 3
    // is the next root. A negative or too large position selects nothing.
    int n = 0;
    QTreeWidgetItem* found = nullptr;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        // Stops the siblings still waiting in outer loops once the item has been found.
        if (found)
            return;
        if (n++ == position) {
            found = node;
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < m_Tree->topLevelItemCount() && !found; ++i)
        walk(m_Tree->topLevelItem(i));
    // Making the item current fires currentItemChanged, so its record is also loaded into the
    // list.
    if (found)
        m_Tree->setCurrentItem(found);
}

// ---- templates

std::string CObjDetailsDlg::TemplateName()
{
    std::string name;
    CFlgDataExchange dx = MakeExchange();
    DSX_Text(dx, IDC_DETAILS_NAME, name);
    // The user is told here, and the empty name is returned as the sign for both callers to stop.
    if (name.empty())
        qx::ui::messageBox(this, "Podaj nazwę", qx::ui::programTitle(), MB_OK);
    return name;
}

void CObjDetailsDlg::OnBnClickedSaveTemplate()
{
    // The name is asked for first, so an empty one brings the prompt even when there is no object
    // to save.
    const std::string name = TemplateName();
    if (name.empty() || !m_pObject)
        return;
    auto setup = queried<IFlgDataSetup>(m_pObject);
    if (!setup)
        return;
    // m_templateFolder, when set, takes precedence over the user's documents folder.
    const std::filesystem::path folder =
        m_templateFolder.empty() ? base::userFolder(base::UserFolder::Documents) : m_templateFolder;
    long count = 0;
    setup->GetDataDefCount(&count);
    // Each definition's recordset goes to a file of its own: the name "Test" with tables A and B
    // gives "Test A" and "Test B". An exception ends the loop, and files already written stay.
    for (long i = 0; i < count; ++i) {
        auto data = queried<IFlgDataSet>(m_pObject);
        if (!data)
            throw com::ComError(E_POINTER);
        com::ComPtr<IDispatch> dispatch;
        data->GetRecordset(i, dispatch.put());
        const FLG_DATA_DEF* record = nullptr;
        com::check(setup->GetDataDef(i, &record));
        const RsPtr rows = ado::recordsetOf(dispatch.get());
        if (!rows)
            throw com::ComError(E_POINTER);
        // Saving replaces a template of the same name.
        rows->save(TemplateFileName(folder, name, record->szTable), ado::adPersistXML);
    }
}

void CObjDetailsDlg::OnBnClickedSaveTemplateToDB()
{
    const std::string name = TemplateName();
    if (name.empty())
        return;
    // Every failure ends the click silently, and the calls' own answers are not looked at.
    com::guarded([&] {
        com::ComPtr<IFlgDbDefinition> definition;
        com::check(com::createInstance(CLSID_FlgDbDefinition, nullptr, IFlgDbDefinition::iid, definition.putVoid()));
        // Both pointers are interfaces of one COM object, so Save through this one writes what is
        // set through `definition`.
        auto record = definition.as<IFlgItem>();
        const auto factory = queried<IFlgDataFactory>(m_pInstance);
        // New starts the record and Save writes it, so the object and the name have to be set
        // between the two.
        record->New(factory.get(), com::Variant::null());
        definition->SetItem(m_pObject.get());
        definition->SetName(name.c_str());
        record->Save();
    });
}

} // namespace qx::controls
