#pragma once
// The diagnostic dialog that shows everything a data object holds: a tree of the records of all
// its definitions (child rows under their parent row) and the selected record as name/value rows.
// A template name typed at the top saves the object's data as template files or through the
// database definition component.

#include "controls/core/export.h"
#include "controls/core/objtestsource.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/grid/listcnt.h"

#include <QtCore/QPointer>

#include <filesystem>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace qx::controls {

enum ObjDetailsId : int {
    IDC_DETAILS_BAND = 3033,
    IDC_DETAILS_NAME = 3039,
    IDC_DETAILS_SAVE_FILES = 3040,
    IDC_DETAILS_TREE = 3041,
    IDC_DETAILS_LIST = 3043,
    IDC_DETAILS_COMPARE = 3044,
    IDC_DETAILS_SAVE_DB = 3045,
};

class QV_EXPORT CObjDetailsDlg : public CFlgDialog {
public:
    // Source mode: the tree is walked through the source's nodes (the source stays its owner's).
    CObjDetailsDlg(com::ComPtr<IFlgInstance> instance, CTestRsSource* source, QWidget* parent);
    // Object mode: through the object's own definitions and recordsets.
    CObjDetailsDlg(com::ComPtr<IFlgInstance> instance, com::ComPtr<IUnknown> object, QWidget* parent);
    ~CObjDetailsDlg() override;

    // Called by both constructors: the list's configuration, the band, the skin and the size grip.
    void InitObject();

    // The name/value rows of a record: ID, NAZWA and WARTOSC.
    static HRESULT CreateEmptyRs(RsPtr& recordset);
    // The folder the template files go to; the user's documents folder unless set.
    void SetTemplateFolder(std::filesystem::path folder) { m_templateFolder = std::move(folder); }

    // The texts of the tree's items, depth first, indented by two blanks a level.
    std::vector<std::string> TreeLines() const;
    // The rows the list shows, as "name=value".
    std::vector<std::string> ListLines() const;
    // Shows the record of the tree item at the depth-first position.
    void SelectTreeItem(int position);

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void AddFlexConstraints() override;

    HRESULT Load();
    void PrzejdzWezel(CSmartPtr<CLevelNode> level, QTreeWidgetItem* parent);
    void PrzejdzRs(CSmartPtr<CRsNode> node, QTreeWidgetItem* parent);
    void WyswietlRs(IFlgDataSetup* setup, long definition, long parentKey, QTreeWidgetItem* parent);
    void Wyswietl(IFlgDataSetup* setup, long definition, long key, QTreeWidgetItem* item);
    // The item of the recordset's current row, source mode and object mode.
    QTreeWidgetItem* WstawDoDrzewa(CSmartPtr<CRsNode> node, const RsPtr& recordset, QTreeWidgetItem* parent);
    QTreeWidgetItem* WyswietlRekord(const RsPtr& recordset, long definition, QTreeWidgetItem* parent);
    // Appends the object-mode entry {definition, record number} and its item.
    QTreeWidgetItem* AddItemToTree(const std::string& text, long definition, long recordNumber,
                                   QTreeWidgetItem* parent);
    QTreeWidgetItem* AddItemToTree(const std::string& text, std::size_t data, QTreeWidgetItem* parent);
    HRESULT CopyDataToRs(CSmartPtr<CRsNode> node, RsPtr& recordset, long recordNumber);
    HRESULT CopyDataToRs(long definition, long recordNumber, RsPtr& recordset);
    void OnTvnSelchangedTree(QTreeWidgetItem* item);
    void ShowRecord(const RsPtr& recordset);
    void OnBnClickedSaveTemplate();
    void OnBnClickedSaveTemplateToDB();
    // The typed template name; empty after telling the user to give one.
    std::string TemplateName();

private:
    com::ComPtr<IFlgInstance> GetInstance() const { return m_pInstance; }

    struct PairRsId {
        long definition;
        long recordNumber;
    };
    struct PairNodeId {
        CSmartPtr<CRsNode> node;
        long recordNumber;
    };

    com::ComPtr<IFlgInstance> m_pInstance;
    std::vector<PairRsId> m_ObjItems;
    std::vector<PairNodeId> m_NodeItems;
    // Object mode's object, reached through its IFlgItem alone.
    com::ComPtr<IFlgItem> m_pObject;
    // Set in source mode only: the mode is told by it.
    CTestRsSource* m_pSource = nullptr;
    QTreeWidget* m_Tree = nullptr;
    // The name/value rows' list; the dialog's window owns it.
    QPointer<CListCnt> m_pList;
    std::filesystem::path m_templateFolder;
};

// The file of a definition's template: "<name> <table>" in the folder, with the characters that
// would leave the folder replaced.
QV_EXPORT std::filesystem::path TemplateFileName(const std::filesystem::path& folder, const std::string& name,
                                                 const std::string& table);

} // namespace qx::controls
