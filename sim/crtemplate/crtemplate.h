#pragma once
// The stand-in for the print-template component: a template of a list's printout type is a row of
// wy_Wzorzec whose file (wzw_Plik) names the fields to print, one per line with their heading
// and width ("QX-CR 1", then "field<TAB>heading<TAB>width in mm"). Printing lays the given rows
// out as a table under the title and subtitle through the print engine; only the records whose
// key (the first field) was passed as "Id" print when any were. It also answers IFlgItem and
// IFlgItemView for one template, which its editor names and fills.

#include "controls/dialogs/crtemplates.h"
#include "controls/grid/printtemplate.h"
#include "interfaces/services.h"
#include "platform/ado/connection.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "print/engine/velrpreport.h"

#include <string>
#include <vector>

namespace qx::sim {

// One printed field of a template.
struct TemplateField {
    std::string name;
    std::string heading;
    int widthMm = 30;
    bool operator==(const TemplateField&) const = default;
};

// The template file's text, and reading it back; false for text that is no template.
std::string TemplateText(const std::vector<TemplateField>& fields);
bool ParseTemplate(const std::string& text, std::vector<TemplateField>& fields);

class CCoCRTemplate
    : public com::Implements<com::SupportsErrorInfo<controls::IPrintTemplate>, controls::IPrintTemplate, IFlgItem,
                             IFlgItemView> {
public:
    static constexpr CLSID clsid = controls::CLSID_CRTemplate;

    // IPrintTemplate
    HRESULT SetData(IAdoRecordset* records) override;
    HRESULT SelectTemplate(long typeId, const char* kind, const char* name) override;
    HRESULT SetParameter(const char* name, const com::Variant& value) override;
    HRESULT SetDataFactory(IFlgDataFactory* factory) override;
    HRESULT Print() override;
    HRESULT SetTemplateType(const com::Bstr& typeName) override;

    // IFlgItem
    HRESULT GetClassID(CLSID* id) override;
    HRESULT New(IUnknown* factory, const com::Variant& params) override;
    HRESULT Load(IUnknown* factory, const com::Variant& key) override;
    HRESULT NewCopy(IUnknown* factory, const com::Variant& sourceKey) override;
    HRESULT Edit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT Save() override;
    HRESULT Validate() override;
    HRESULT Delete(IUnknown* factory, const com::Variant& key) override;
    HRESULT GetErrorCount(long* count) override;
    HRESULT GetErrorText(long index, com::Bstr* text) override;
    HRESULT CanEdit() override { return S_OK; }
    HRESULT CanDelete() override { return S_OK; }
    HRESULT SetUseTransaction(long) override { return S_OK; }
    HRESULT SetLockWhileEditing(long) override { return S_OK; }
    HRESULT SetCheckRights(long) override { return S_OK; }
    HRESULT SetCallerValue(long value) override;
    HRESULT GetCallerValue(long* value) override;

    // IFlgItemView
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Edit(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Delete(IUnknown* owner, IFlgInstance* instance) override;
    HRESULT Print(IUnknown* owner, IFlgInstance* instance) override;

    // The selected template printed into a PDF file without a window: 0, or the print engine's code.
    int PrintToPdf(const std::string& file);
    // The rows the printout shows: the list's rows as it filters and sorts them, only the marked
    // ones when any were marked. Throws base::Error.
    std::shared_ptr<ado::Recordset> RowsToPrint() const;
    // The template being edited.
    std::string name;
    std::vector<TemplateField> fields;
    long Id() const { return m_id; }

private:
    // The report of the template over the rows; false, with the cause in m_errors, when it cannot be made.
    bool BuildReport(print::CVelRpReport& report, std::string& file);
    HRESULT Fail(std::string text);
    std::shared_ptr<ado::Connection> Connection();
    // The factory taken over (or the one held) and its connection; null, the cause reported, without.
    std::shared_ptr<ado::Connection> ConnectionOf(IUnknown* factory);
    bool Factory(IUnknown* factory);

    com::ComPtr<IFlgDataFactory> m_factory;
    std::shared_ptr<ado::Recordset> m_data;
    std::vector<long> m_ids;
    std::string m_title, m_subtitle, m_typeName;
    long m_typeId = 0;
    long m_id = 0;
    long m_callerValue = 0;
    bool m_cancelled = false; // the user closed the choice of a template
    std::vector<std::string> m_errors;
};

} // namespace qx::sim
