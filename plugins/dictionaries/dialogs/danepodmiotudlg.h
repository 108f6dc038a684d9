#pragma once
// The dialog of the office's company data: the tax number and the company database's name above,
// the address on the first page, the telephones and faxes on the second; and the dialog of one
// telephone or fax.

#include "controls/cells/sensesub.h"
#include "controls/grid/listcnt.h"
#include "framework/plugin/object/objpropertydlg.h"

#include <QtCore/QPointer>

#include <memory>

namespace qx::dellora {

class CCoQvDanePodmiotu;
struct PhoneEntry;

class CDPPodstPage : public qx::flg::CFlgObjectPropertyPage {
public:
    explicit CDPPodstPage(CCoQvDanePodmiotu* company);
    ~CDPPodstPage() override;
    std::string GetCaption() override { return "Podstawowe"; }
    qx::controls::CVelSenseSub& Commune() { return m_commune; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void onDestroy() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvDanePodmiotu* m_pCompany;
    qx::controls::CVelSenseSub m_commune;
};

class CDPPozostPage : public qx::flg::CFlgObjectPropertyPage {
public:
    explicit CDPPozostPage(CCoQvDanePodmiotu* company);
    std::string GetCaption() override { return "Dodatkowe"; }
    void AddPhone();
    void EditPhone();
    void DeletePhone();
    // The phones' list, made with the page's window and gone with it; null outside.
    qx::controls::CListCnt* Phones() const { return m_pPhones.data(); }

protected:
    bool onInitDialog() override;

private:
    qx::controls::CBaseGrid* Grid() const;
    // The identifier of the list's current row; false without one.
    bool CurrentPhone(long& id) const;
    CCoQvDanePodmiotu* m_pCompany;
    QPointer<qx::controls::CListCnt> m_pPhones;
};

class CDPSheet : public qx::flg::CFlgObjectPropertyDlg {
public:
    CDPSheet(CCoQvDanePodmiotu* company, QWidget* parent);
    ~CDPSheet() override;
    CDPPodstPage& AddressPage() { return *m_pAddress; }
    CDPPozostPage& PhonesPage() { return *m_pPhones; }

protected:
    bool onInitDialog() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvDanePodmiotu* m_pCompany;
    std::unique_ptr<CDPPodstPage> m_pAddress;
    std::unique_ptr<CDPPozostPage> m_pPhones;
};

class CTelFaxDlg : public qx::controls::CFlgDialog {
public:
    CTelFaxDlg(PhoneEntry& entry, QWidget* parent);

protected:
    bool onInitDialog() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    // Reads the kind from the radio buttons and applies the primary rule to the check box.
    void KindChanged();
    void ApplyPrimaryRule();
    PhoneEntry& m_entry;
    bool m_bWasPrimary;
};

} // namespace qx::dellora
