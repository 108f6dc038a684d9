#pragma once
// "Słownik": the entries of one dictionary in a list, with links that add, change, delete and (for
// the personnel) duplicate them through the dictionary's record object.

#include "controls/dialogs/flgdialog.h"
#include "controls/grid/listcnt.h"
#include "interfaces/data.h"

#include <QtCore/QPointer>

namespace qx::dellora {

struct DictionaryList;

class CSlownikDlg : public qx::controls::CFlgDialog {
public:
    CSlownikDlg(IFlgInstance* host, long number, QWidget* owner);

    void Add();
    void Change();
    void Duplicate();
    void Delete();
    // The entries' list, made with the dialog's window and gone with it; null outside.
    qx::controls::CListCnt* List() const { return m_pList.data(); }
    const std::string& Caption() const { return m_strCaption; }

protected:
    // The keyboard starts on the list, where Insert and Delete work.
    bool onInitDialog() override;
    void SubclassControls() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;

private:
    // The record object of the dictionary; null (and nothing said) when it cannot be made.
    qx::com::ComPtr<IFlgItem> CreateRecord();
    IUnknown* Factory() const;
    qx::controls::CBaseGrid* Grid() const;
    // The key of the list's current entry; false without one.
    bool CurrentKey(qx::com::Variant& key) const;
    // A failed operation as a balloon at the list: the failure's own words where they are meant for
    // the user, else `fallback`.
    void ShowFailure(HRESULT hr, IFlgItem* record, const std::string& fallback);

    qx::com::ComPtr<IFlgInstance> m_pHost;
    long m_nNumber;
    const DictionaryList* m_pConfig;
    std::string m_strCaption;
    std::string m_strDescription;
    QPointer<qx::controls::CListCnt> m_pList;
};

} // namespace qx::dellora
