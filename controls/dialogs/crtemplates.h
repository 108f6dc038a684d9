#pragma once
// "Zarządzanie CR": the printout templates of one list's printout type (wy_Typ, wy_Wzorzec),
// with links to export the field definitions, add, edit and delete a template. The grid container
// that opens it serves its connection and instance and does the export and the adding; editing
// and deleting go to the outside printout-template component.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/grid/listcnt.h"
#include "interfaces/data.h"
#include "interfaces/services.h"

#include <QtCore/QPointer>

#include <string>

namespace qx::controls {

inline constexpr CLSID CLSID_CRTemplate = qx::base::guid("{07BB3F75-2B25-477D-A3F5-B67B8B643DA9}");

enum CRTemplatesId : int {
    IDC_CR_TYPE = 18078,
    IDC_CR_BAND = 18079,
    IDC_CR_EXPORT = 18080,
    IDC_CR_ADD = 18081,
    IDC_CR_EDIT = 18082,
    IDC_CR_DELETE = 18083,
    IDC_CR_LIST = 18086,
};

// What the dialog asks of the list container that opens it.
class QV_EXPORT CRTemplatesHost {
public:
    virtual ~CRTemplatesHost() = default;
    virtual ConnectionPtr GetConnection() = 0;
    virtual com::ComPtr<IFlgInstance> GetInstance() = 0;
    // Writes the field definition file of the list's columns; false when it failed.
    virtual bool ExportCRDefs() = 0;
    // Adds a template of the list's type through the component; true when one was added.
    virtual bool AddCRTemplate() = 0;
};

class QV_EXPORT CCRTemplatesDlg : public CFlgDialog {
public:
    CCRTemplatesDlg(std::string typeCaption, std::string typeName, CRTemplatesHost* owner, QWidget* parent);
    ~CCRTemplatesDlg() override;

    // The greatest template identifier of the list (-1 for none); false without a list.
    bool FindMaxId(long& id);
    // The identifier of the selected template; false without a selection.
    bool SelectedId(long& id) const;
    void SelectId(long id);
    // The templates shown, and the name in a row of the list.
    int TemplateCount() const;
    std::string TemplateName(int row) const;

    void OnExport();
    void OnAdd();
    void OnEdit();
    void OnDelete();

protected:
    bool onInitDialog() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    // The list in the place of its placeholder, showing the rows (wzw_Id, wzw_Typ, wzw_Nazwa).
    void ShowList(RecordsetPtr rows);
    // Reads the templates again and refreshes the list container.
    void Requery();
    // The component with the template's record read, and the data factory; false when either is missing.
    bool OpenTemplate(long id, com::ComPtr<IFlgItem>& item, com::ComPtr<IFlgDataFactory>& factory);

private:
    std::string m_strTypeCaption;
    std::string m_strTypeName;
    CRTemplatesHost* m_pCnt;
    RecordsetPtr m_pRecordset;
    // The templates' list; the dialog's window owns it.
    QPointer<CListCnt> m_pList;
};

} // namespace qx::controls
