// The container's printouts: the list as shown, through a plug-in's print object or the grid
// printing entry, and the records through a print template of the list's type, with the templates'
// management and the field definition file their author designs from.

#include "controls/grid/basecnt.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/crtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/printtemplate.h"
#include "controls/grid/ttxexport.h"
#include "platform/ado/command.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savefiledialog.h"

namespace qx::controls {

namespace {

GridPrintEntry g_printEntry;

// What a template's text parameter holds at most.
std::string templateParameterText(const std::string& text)
{
    return QString::fromStdString(text).left(255).toStdString();
}

// The template dialog's view of the container.
class ContainerTemplatesHost : public CRTemplatesHost {
public:
    explicit ContainerTemplatesHost(CBaseCnt& container) : container_(container) {}
    ConnectionPtr GetConnection() override { return container_.GetConnection(); }
    com::ComPtr<IFlgInstance> GetInstance() override { return com::ComPtr<IFlgInstance>(container_.GetInstance()); }
    bool ExportCRDefs() override { return container_.ExportCRDefs(); }
    bool AddCRTemplate() override { return container_.AddCRTemplate(); }

private:
    CBaseCnt& container_;
};

} // namespace

void SetGridPrintEntry(GridPrintEntry entry)
{
    g_printEntry = std::move(entry);
}

std::string CBaseCnt::DBTypeToTTXFileType(ado::DataTypeEnum type)
{
    return controls::DBTypeToTTXFileType(type);
}

void CBaseCnt::PrintGrid()
{
    if (!m_pInstance || !IsPrintListAvaliable() || !HasRight(kRightPrintList))
        return;
    com::Variant id;
    const bool hadId = m_pGrid && m_pGrid->GetID(id);
    if (CPrintGridHelper* print = GetPrintObject())
        print->PrintGrid(this);
    else if (g_printEntry)
        g_printEntry(m_pGrid, (base::executableFolder() / "Grid.hdr").string(), m_strTitle, m_strSubTitle,
                     m_pConnection);
    else
        return;
    if (hadId && id.vt() == VT_I4 && m_pGrid)
        m_pGrid->PostEdit(id);
}

bool CBaseCnt::UseCR() const
{
    return !m_bNoCR && m_pInstance && m_pConnection;
}

BOOL CBaseCnt::PermitCR()
{
    if (UseCR())
        return TRUE;
    controls::TipMsgBox(this, "Wydruki CR", "Wydruki CR są niedostępne dla tej listy.", MB_ICONINFORMATION);
    return FALSE;
}

RecordsetPtr CBaseCnt::OpenTemplateTypeQuery(const char* sql)
{
    if (!m_pConnection)
        return nullptr;
    auto command = ado::Command::create();
    command->setActiveConnection(m_pConnection);
    command->setCommandText(sql);
    command->parameters().append(ado::Command::createParameter("type", ado::adVarChar, ado::adParamInput, 0,
                                                               com::Variant(GenCRTemplateTypeName())));
    return command->execute();
}

BOOL CBaseCnt::EmptyCRTemplatesList()
{
    RecordsetPtr rows;
    try {
        rows = OpenTemplateTypeQuery(
            "SELECT wy_Wzorzec.wzw_Nazwa FROM wy_Wzorzec INNER JOIN wy_Typ ON wy_Wzorzec.wzw_Typ = wy_Typ.wtp_Id "
            "WHERE wy_Typ.wtp_Nazwa = ?");
    } catch (const base::Error&) {
        return TRUE; // a query that cannot be opened counts as a list without templates
    }
    // Reading the rows is not guarded: its error reaches the caller.
    return !rows || rows->eof() ? TRUE : FALSE;
}

BOOL CBaseCnt::PrintCR()
{
    const RecordsetPtr records = GetFullRS();
    if (!records || !m_pInstance)
        return FALSE;
    long typeId = 0;
    try {
        const RecordsetPtr type = OpenTemplateTypeQuery("SELECT wtp_Id FROM wy_Typ WHERE wtp_Nazwa = ?");
        if (!type || type->eof())
            return FALSE;
        typeId = type->fields().item("wtp_Id").value().converted(VT_I4).get<VT_I4>();
    } catch (const base::Error&) {
        return FALSE;
    }
    com::ComPtr<IPrintTemplate> component;
    if (FAILED(component.createInstance(CLSID_CRTemplate)))
        return FALSE;
    const auto factory = m_pInstance.tryAs<IFlgDataFactory>();
    std::vector<long> ids;
    GetSelectedRowIDs(ids);
    // A step the component refuses ends the printout as failed, so the user is told.
    HRESULT hr = component->SetDataFactory(factory.get());
    if (SUCCEEDED(hr))
        hr = component->SelectTemplate(typeId, "WydrukUzytkownika", "");
    if (SUCCEEDED(hr))
        hr = component->SetParameter("Podtytul", com::Variant(templateParameterText(m_strSubTitle)));
    if (SUCCEEDED(hr))
        hr = component->SetParameter("Tytul", com::Variant(templateParameterText(m_strTitle)));
    for (auto id = ids.begin(); SUCCEEDED(hr) && id != ids.end(); ++id)
        hr = component->SetParameter("Id", com::Variant(static_cast<std::int32_t>(*id)));
    if (SUCCEEDED(hr))
        hr = component->SetData(ado::wrapRecordset(records).get());
    if (SUCCEEDED(hr))
        hr = component->Print();
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

void CBaseCnt::CRTemplates()
{
    ContainerTemplatesHost host(*this);
    CCRTemplatesDlg dialog(GenCRTemplateTypeName(), GenCRTemplateTypeName(), &host, this);
    dialog.DoModal();
}

BOOL CBaseCnt::AddCRTemplate()
{
    if (!m_pInstance)
        return FALSE;
    com::ComPtr<IPrintTemplate> component;
    if (FAILED(component.createInstance(CLSID_CRTemplate)))
        return FALSE;
    component->SetTemplateType(com::Bstr(GenCRTemplateTypeName()));
    const auto item = component.tryAs<IFlgItem>();
    const auto factory = m_pInstance.tryAs<IFlgDataFactory>();
    if (!item || FAILED(item->New(factory.get(), com::Variant(static_cast<std::int32_t>(0)))))
        return FALSE;
    const auto view = component.tryAs<IFlgItemView>();
    return view && view->Edit(nullptr, m_pInstance.get()) == S_OK ? TRUE : FALSE;
}

BOOL CBaseCnt::ExportCRDefs()
{
    const QString file = ui::chooseSaveFile(this, QString(), QString(),
                                            QStringLiteral("Field Definition File (*.ttx);;All Files (*)"));
    return file.isEmpty() ? TRUE : ExportCRDefs(file.toStdString());
}

BOOL CBaseCnt::ExportCRDefs(const std::string& file)
{
    if (file.empty())
        return TRUE;
    const RecordsetPtr rs = GetFullRS();
    try {
        // The chosen file is made before the list is asked for its fields: without a recordset it
        // stays empty.
        if (!rs) {
            base::writeFileAtomically(file, {}, 0644);
            return FALSE;
        }
        WriteTtxFile(file, *rs);
        return TRUE;
    } catch (const base::Error&) {
        // The caller is told by FALSE alone; the template dialog says the export failed.
        return FALSE;
    }
}

} // namespace qx::controls
