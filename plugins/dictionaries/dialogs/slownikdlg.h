#pragma once
// "Słownik": the entries of one dictionary in a list, with links that add, change, delete and (for
// the personnel) duplicate them through the dictionary's record object.

#include "controls/dialogs/flgdialog.h"
#include "framework/interfaces/data.h"
#include "framework/plugin/service/rowlist.h"

namespace qx::dellora {

struct DictionaryList;

class CSlownikDlg : public qx::controls::CFlgDialog {
public:
    CSlownikDlg(IFlgInstance* host, long number, QWidget* owner);

    void Add();
    void Change();
    void Duplicate();
    void Delete();
    qx::flg::CFlgRowList& List() { return m_list; }
    const std::string& Caption() const { return m_strCaption; }

protected:
    void SubclassControls() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;

private:
    // The record object of the dictionary; null (and nothing said) when it cannot be made.
    qx::com::ComPtr<IFlgItem> CreateRecord();
    IUnknown* Factory() const;
    // A failed operation as a balloon at the list: the failure's own words where they are meant for
    // the user, else `fallback`.
    void ShowFailure(HRESULT hr, IFlgItem* record, const std::string& fallback);
    std::shared_ptr<qx::ado::Recordset> Rows();

    qx::com::ComPtr<IFlgInstance> m_pHost;
    long m_nNumber;
    const DictionaryList* m_pConfig;
    std::string m_strCaption;
    std::string m_strDescription;
    qx::flg::CFlgRowList m_list;
};

} // namespace qx::dellora
