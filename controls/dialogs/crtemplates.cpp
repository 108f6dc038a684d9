/*
 * Shows the printout templates of one type in a grid inside a dialog and routes its links to the
 * host or to the template component. OnLoadData queries the rows and passes them to ShowList,
 * which keeps them in m_pRecordset and builds the grid on first use. Later changes requery that
 * same recordset and then update the list. Exporting and adding are calls on the host m_pCnt,
 * while editing and deleting go through OpenTemplate. The host is a plain pointer that may be
 * null; when given, it must outlive the dialog.
 */
#include "controls/dialogs/crtemplates.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/gridmodel.h"
#include "platform/com/activation.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"


namespace qx::controls {

namespace {

// These labels have identifiers of their own because onInitDialog makes them bold by id.
constexpr UINT IDC_CR_TYPE_LABEL = 18087;
constexpr UINT IDC_CR_LIST_LABEL = 18088;
// What a link control tells its parent when it is clicked.
constexpr UINT LinkClicked = static_cast<UINT>(-5071);

// The templates by name; their identifiers are read, never shown.
constexpr CVelListInfo kTemplatesList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 3, 1, 18, 18, 15, "Wzorce CR",
                                      kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 0};

// `shown` drives the option, show, sort and visibility flags together with the width, 140 or 0, so
// a column is either fully offered or fully hidden. Members not set here keep the zero of the {}
// initialiser.
constexpr CVelColInfo templatesColumn(const char* field, const char* caption, bool shown, std::int32_t align)
{
    CVelColInfo column{};
    column.bForceInSQL = 1;
    column.nColOption1 = shown ? 1 : 0;
    column.bAllowShow = shown ? 1 : 0;
    column.bAllowSort = shown ? 1 : 0;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = shown ? 140 : 0;
    column.nHeaderAlign = align;
    column.bVisible = shown ? 1 : 0;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = column.clrHeaderText = column.clrSumBack =
        column.clrSumText = kDefaultColor;
    return column;
}

// The field names must be those templatesQuery selects; FindMaxId and TemplateName look up wzw_Id
// and wzw_Nazwa by the same spelling.
constexpr CVelColInfo kTemplatesColumns[] = {templatesColumn("wzw_Id", "Id wzorca", false, vaLeft),
                                             templatesColumn("wzw_Typ", "Id typu", false, vaCenter),
                                             templatesColumn("wzw_Nazwa", "Nazwa", true, vaCenter)};
constexpr CVelTableInfo kTemplatesTable{0, 0, 0, "Wydruki CR", "", "", "", "", 0, 0};

// The join is there because the dialog knows the type by name, while a template holds only the
// type's id. The one marker is bound in OnLoadData.
constexpr const char* templatesQuery =
    "SELECT wy_Wzorzec.wzw_Id, wy_Wzorzec.wzw_Typ, wy_Wzorzec.wzw_Nazwa FROM wy_Wzorzec "
    "INNER JOIN wy_Typ ON wy_Wzorzec.wzw_Typ = wy_Typ.wtp_Id WHERE wy_Typ.wtp_Nazwa = ?";

qx::ui::DialogTemplate crTemplatesDialog()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    qx::ui::DialogTemplate dialog{"Zarządzanie CR", {255, 137}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};
    // The band covers the top 110 of 137 units: the list ends inside it at 37 + 65 = 102, and the
    // buttons start below it at 116. The SysListView32 item only marks the place that ShowList
    // hands to the list's Init.
    dialog.items = {
        {"Static", "", IDC_CR_BAND, {0, 0, 255, 110}, child},
        {"Static", "Typ wydruku:", IDC_CR_TYPE_LABEL, {7, 9, 67, 8}, child},
        {"Edit", "", IDC_CR_TYPE, {81, 7, 167, 12}, tab | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
        {"vel_hyperlink", "Eksport definicji do CR", IDC_CR_EXPORT, {81, 23, 82, 10}, tab},
        {"Static", "Wzorce wydruku:", IDC_CR_LIST_LABEL, {7, 37, 67, 8}, child},
        {"SysListView32", "", IDC_CR_LIST, {81, 37, 167, 65}, tab | WS_BORDER},
        {"vel_hyperlink", "Dodaj", IDC_CR_ADD, {47, 49, 27, 10}, tab},
        {"vel_hyperlink", "Popraw", IDC_CR_EDIT, {47, 62, 27, 10}, tab},
        {"vel_hyperlink", "Usuń", IDC_CR_DELETE, {47, 75, 27, 10}, tab},
        {"Button", "Zamknij", IDOK, {144, 116, 50, 14}, tab | BS_DEFPUSHBUTTON},
        {"Button", "Pomoc", IDHELP, {198, 116, 50, 14}, tab},
    };
    return dialog;
}

long longOf(const com::Variant& value)
{
    return value.converted(VT_I4).get<VT_I4>();
}

} // namespace

CCRTemplatesDlg::CCRTemplatesDlg(std::string typeCaption, std::string typeName, CRTemplatesHost* owner,
                                 QWidget* parent)
    : CFlgDialog("IDD_DLG_CR_TEMPLATES", parent), m_strTypeCaption(std::move(typeCaption)),
      m_strTypeName(std::move(typeName)), m_pCnt(owner)
{
    // The base class was given only the template's name, so the definition must be registered
    // under exactly that name.
    RegisterDialogTemplate("IDD_DLG_CR_TEMPLATES", crTemplatesDialog());
    SetColorWindowBkgnd(IDC_CR_BAND);
    m_strHelpTopic = "Wydruk CR";
    // The list object exists from here on, but its grid only after Init in ShowList. That is why
    // the other methods test Grid() as well as the pointer.
    m_pList = new CListCnt(this);
    m_pList->hide();
    m_pList->SetConfig(&kTemplatesList, kTemplatesColumns, static_cast<int>(std::size(kTemplatesColumns)),
                       &kTemplatesTable, 1, m_pCnt ? m_pCnt->GetInstance().get() : nullptr, "Grid.WzorceCR");
    // The list's own configuration commands have nothing to configure here.
    m_pList->SetAllowCustomizeColumns(0);
    m_pList->SetAllowCustomizeGrid(0);
    m_pList->SetTitle("Wzorce CR");
    const std::pair<UINT, void (CCRTemplatesDlg::*)()> links[] = {{IDC_CR_EXPORT, &CCRTemplatesDlg::OnExport},
                                                                 {IDC_CR_ADD, &CCRTemplatesDlg::OnAdd},
                                                                 {IDC_CR_EDIT, &CCRTemplatesDlg::OnEdit},
                                                                 {IDC_CR_DELETE, &CCRTemplatesDlg::OnDelete}};
    // Each lambda copies its member pointer, because the links array is gone once the constructor
    // returns.
    for (const auto& [id, handler] : links)
        addHandler(id, id, qx::ui::notifyCommandCode(LinkClicked), [this, handler](qx::ui::CommandMessage& m) {
            (this->*handler)();
            // Handled: the link opens nothing of its own.
            if (m.notifyResult)
                *m.notifyResult = 1;
            return true;
        });
}

CCRTemplatesDlg::~CCRTemplatesDlg()
{
    // ADO raises an error when a closed recordset is closed again, hence the state test. The close
    // itself runs guarded because an exception leaving a destructor would end the program.
    if (m_pRecordset && m_pRecordset->state() != ado::adStateClosed)
        qx::ui::guarded(nullptr, [this] { m_pRecordset->close(); });
}

bool CCRTemplatesDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    const UINT bold[] = {IDC_CR_TYPE_LABEL, IDC_CR_LIST_LABEL};
    SetBold(bold, 2);
    return result;
}

void CCRTemplatesDlg::OnLoadData(CFlgDataExchange& dx)
{
    // Two separate strings describe the type: the caption is only displayed here, while
    // m_strTypeName is what filters the query below.
    DLX_Text(dx, IDC_CR_TYPE, m_strTypeCaption);
    ConnectionPtr connection = m_pCnt ? m_pCnt->GetConnection() : nullptr;
    // Without a host or a connection the load ends with the type text filled in and no list;
    // methods that need rows test m_pRecordset themselves.
    if (!connection)
        return;
    // The type name goes in as a parameter: a quote in it cannot change the statement.
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(templatesQuery);
    command->parameters().append(
        ado::Command::createParameter("type", ado::adVarChar, ado::adParamInput, 0, m_strTypeName));
    auto rows = ado::Recordset::create();
    // A client cursor keeps the rows on this side, so FindMaxId can count them and return to the
    // first.
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
    ShowList(std::move(rows));
}

void CCRTemplatesDlg::ShowList(RecordsetPtr rows)
{
    m_pRecordset = std::move(rows);
    // An existing grid means the data is being loaded again: the rows are swapped and Init is not
    // run a second time.
    if (m_pList->Grid()) {
        m_pList->ReplaceMainRecordset(m_pRecordset, TRUE);
        return;
    }
    m_pList->SetMainRecordset(m_pRecordset);
    // The dialog has no message of its own for this: the place stays empty, the cause goes to the log.
    if (const long hr = m_pList->Init(item(IDC_CR_LIST)); FAILED(hr))
        qWarning("Lista wzorców wydruku typu \"%s\" nie została utworzona (0x%08lX).", m_strTypeName.c_str(),
                 static_cast<unsigned long>(hr));
}

void CCRTemplatesDlg::Requery()
{
    if (!m_pRecordset)
        return;
    // The recordset object stays the same and runs its statement again with the type still bound,
    // so the list needs a refresh and no new recordset.
    m_pRecordset->requery();
    if (m_pList)
        m_pList->Refresh();
}

bool CCRTemplatesDlg::FindMaxId(long& id)
{
    // -1 is both the start of the comparison and the answer for an empty list: ids 4, 9, 7 take it
    // from -1 to 4 to 9, where it stays. The walk leaves the recordset past its last row.
    id = -1;
    if (!m_pRecordset)
        return false;
    if (m_pRecordset->recordCount() == 0)
        return true;
    for (m_pRecordset->moveFirst(); !m_pRecordset->eof(); m_pRecordset->moveNext()) {
        const long value = longOf(m_pRecordset->fields()["wzw_Id"].value());
        if (value >= id)
            id = value;
    }
    return true;
}

bool CCRTemplatesDlg::SelectedId(long& id) const
{
    CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr;
    com::Variant value;
    // The order matters: GetID is asked only when a grid with a selection exists, and the null
    // test looks at what it filled in. `id` is untouched when the answer is false.
    if (!grid || !grid->selectionModel() || !grid->selectionModel()->hasSelection() || !grid->GetID(value) ||
        value.isNull())
        return false;
    id = longOf(value);
    return true;
}

void CCRTemplatesDlg::SelectId(long id)
{
    if (CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr)
        grid->MoveToID(com::Variant(static_cast<std::int32_t>(id)), 1, 1);
}

int CCRTemplatesDlg::TemplateCount() const
{
    CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr;
    return grid ? static_cast<int>(grid->Model().records()) : 0;
}

std::string CCRTemplatesDlg::TemplateName(int row) const
{
    com::Variant name;
    // Rows count from zero here and from one in the list, so row 0 asks for list row 1. A missing
    // list or a failed read gives an empty name.
    if (!m_pList || FAILED(m_pList->GetValueFromRow(static_cast<ROWCOL>(row + 1), com::Variant("wzw_Nazwa"), name)))
        return {};
    return name.toText();
}

void CCRTemplatesDlg::OnExport()
{
    // A missing host ends in the same message as a failed export.
    if (m_pCnt && m_pCnt->ExportCRDefs())
        return;
    TipMsgBox(this, "Wydruki CR", "Tworzenie pliku ttx zakończone niepowodzeniem", MB_ICONHAND);
}

void CCRTemplatesDlg::OnAdd()
{
    // The recordset is tested last, so the host gets to add the template even when there is no
    // list to update.
    if (!m_pCnt || !m_pCnt->AddCRTemplate() || !m_pRecordset)
        return;
    m_pRecordset->requery();
    long id = -1;
    // The host does not say which id it created, so the greatest one after the requery is taken:
    // with 4 and 9 present and 10 added, PostAdd receives 10. This relies on new ids being greater
    // than the existing ones.
    FindMaxId(id);
    if (CBaseGrid* grid = m_pList ? m_pList->Grid() : nullptr)
        grid->PostAdd(com::Variant(static_cast<std::int32_t>(id)));
}

bool CCRTemplatesDlg::OpenTemplate(long id, com::ComPtr<IFlgItem>& item, com::ComPtr<IFlgDataFactory>& factory)
{
    if (FAILED(item.createInstance(CLSID_CRTemplate)))
        return false;
    com::ComPtr<IFlgInstance> instance = m_pCnt ? m_pCnt->GetInstance() : nullptr;
    // The factory is the host's instance seen through another interface; without it no record can
    // be loaded. On false, `item` may already hold a component, but with no record read into it.
    factory = instance ? instance.tryAs<IFlgDataFactory>() : nullptr;
    if (!factory)
        return false;
    // What reading the record answers is left to the component's own dialogs.
    item->Load(factory.get(), com::Variant(static_cast<std::int32_t>(id)));
    return true;
}

void CCRTemplatesDlg::OnEdit()
{
    long id = -1;
    com::ComPtr<IFlgItem> component;
    com::ComPtr<IFlgDataFactory> factory;
    // Evaluated left to right, so no component is created without a selection.
    if (!SelectedId(id) || !OpenTemplate(id, component, factory))
        return;
    const auto view = component.tryAs<IFlgItemView>();
    // m_pCnt needs no test here because OpenTemplate succeeds only with a host. The rows are read
    // again only after Edit reports success.
    if (view && SUCCEEDED(view->Edit(nullptr, m_pCnt->GetInstance().get())))
        Requery();
}

void CCRTemplatesDlg::OnDelete()
{
    long id = -1;
    if (!SelectedId(id))
        return;
    // Asked before the component is created, so any answer but Yes leaves nothing to undo.
    if (qx::ui::messageBox(this, "Czy na pewno usunąć wybraną pozycję", "Uwaga", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    com::ComPtr<IFlgItem> component;
    com::ComPtr<IFlgDataFactory> factory;
    if (!OpenTemplate(id, component, factory))
        return;
    const HRESULT hr = component->Delete(factory.get(), com::Variant(static_cast<std::int32_t>(id)));
    if (SUCCEEDED(hr)) {
        Requery();
        return;
    }
    // Taken before the calls on the instance below, since later COM calls can replace the thread's
    // error information.
    const CGetErrorInfo error(hr, component.get(), GUID_NULL);
    const auto instance = m_pCnt->GetInstance();
    com::Bstr program;
    // The text is optional: without IFlgText `program` stays empty and the tip is still shown.
    if (const auto text = instance.tryAs<IFlgText>())
        text->GetText(0, &program);
    instance->ShowTip(program.str().c_str(), error, m_pList ? static_cast<QWidget*>(m_pList.data()) : this);
}

} // namespace qx::controls
