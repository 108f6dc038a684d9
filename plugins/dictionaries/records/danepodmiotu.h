#pragma once
// The office's own company data (one row of qpd__Podmiot) with its telephones and faxes, and the
// getters through which the rest of the system reads it. The phone operations keep one primary
// number per kind (telephone, fax) wherever numbers are edited.

#include "interfaces/office.h"
#include "plugins/dictionaries/records/recordhelpers.h"

namespace qx::dellora {

enum DanePodmiotuDefinition : long { kDanePodmiotu = 0, kTelefony = 1 };

// One telephone or fax as the phone dialog edits it.
struct PhoneEntry {
    bool fax = false;
    bool primary = false;
    bool faxesExist = true;
    bool phonesExist = true;
    long kind = 1; // 1 business, 2 home, 3 mobile
    std::string name;
    std::string number;
};

class CCoQvDanePodmiotu : public qx::flg::CComFlgObject, public IQvDanePodmiotu {
public:
    static constexpr CLSID clsid = CLSID_CoQvDanePodmiotu;

    CCoQvDanePodmiotu();
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;

    // IQvDanePodmiotu
    HRESULT DodajTelefonUI(long* id) override;
    HRESULT EdytujTelefonUI(long id) override;
    HRESULT UsunTelefon(long id) override;
    HRESULT NazwaPelna(qx::com::Bstr* value) override;
    HRESULT Adres(qx::com::Bstr* value) override;
    HRESULT Kod(qx::com::Bstr* value) override;
    HRESULT Miejscowosc(qx::com::Bstr* value) override;
    HRESULT Wojewodztwo(qx::com::Bstr* value) override;
    HRESULT NIP(qx::com::Bstr* value) override;
    HRESULT Telefon(qx::com::Bstr* value) override;
    HRESULT Faks(qx::com::Bstr* value) override;
    HRESULT Email(qx::com::Bstr* value) override;
    HRESULT UstawWymagane(long required) override;

    bool Required() const { return m_bRequired; }
    // The phone dialog over the entry; IDOK when it was confirmed.
    virtual int RunPhoneDialog(PhoneEntry& entry);
    void SetPhoneDialogParent(QWidget* parent) { m_pPhoneParent = parent; }

protected:
    IUnknown* findInterface(REFIID iid) override;
    HRESULT OnValidate() override;
    std::string FieldLabel(const char* column) override;

private:
    HRESULT Column(const char* column, qx::com::Bstr* value);
    HRESULT PrimaryNumber(bool fax, qx::com::Bstr* value);
    // Whether numbers of each kind exist, besides the row `except`.
    void KindsPresent(PhoneEntry& entry, long except);
    // Clears the primary mark of every number of the kind but `keep`.
    void ClearPrimary(bool fax, long keep);
    bool m_bRequired = false;
    QWidget* m_pPhoneParent = nullptr;
};

} // namespace qx::dellora
