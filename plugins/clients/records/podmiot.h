#pragma once
// The client record: the client's row of qkh__Kontrahent with its contact persons, features and
// processes. The password of the client's company database is plain in the working row and
// scrambled in the table; the basic contact person is a mark on the contact rows that becomes
// qkh_IdOsobaKontakt when the record is written.

#include "framework/plugin/object/comflgobject.h"
#include "plugins/clients/common/interfaces.h"

#include <string>

namespace qx::entara {

enum PodmiotDefinition : long { kDefKontrahent = 0, kDefOsoby = 1, kDefCechy = 2, kDefAtrybuty = 3 };

// Rights of the client record.
inline constexpr long kRightClientAdd = 1001;
inline constexpr long kRightClientEdit = 1002;
inline constexpr long kRightClientDelete = 1003;
inline constexpr long kRightClientShow = 1004;

// Dialogs and controls the record's validation errors point at.
inline constexpr long kDlgPodmiot = 1025;
inline constexpr long kDlgPodmiotBaza = 1035;
inline constexpr long kDlgWizardBaza = 1040;
inline constexpr long kCtlNazwa = 1160;
inline constexpr long kCtlNIP = 1161;
inline constexpr long kCtlBazaPodmiotu = 1218;
inline constexpr long kCtlWizardBaza = 1151;

// The members of the contact-person dialog.
struct ContactFields {
    std::string name;
    std::string email;
    std::string phone;
    std::string extraPhone;
    bool basic = false;
};

class CCoPodmiot : public flg::CComFlgObject, public IPodmiot {
public:
    static constexpr CLSID clsid = kPodmiot.clsid;

    CCoPodmiot();

    // IPodmiot
    HRESULT GetDatabase(com::Bstr* database) override;
    HRESULT GetServer(com::Bstr* server) override;
    HRESULT GetLoginSecure(VARIANT_BOOL* loginSecure) override;
    HRESULT GetSQLUser(com::Bstr* user) override;
    HRESULT GetSQLPass(com::Bstr* password) override;
    HRESULT Synchronizuj() override;

    // The record's own steps.
    CLSID GetObjectClsid() const override { return clsid; }
    int DoModal(QWidget* parent) override;
    HRESULT OnLoad(const com::Variant& key) override;
    HRESULT OnValidate() override;
    HRESULT OnDataStage2() override;
    HRESULT OnDataStage3() override;
    HRESULT CanDelete() override;
    HRESULT GetObjectTextSql(const com::Variant& key, com::Bstr* sql) override;
    std::string FieldLabel(const char* column) override;

    // Contact persons, features and processes, as the dialog's pages change them.
    HRESULT AddContact(com::Variant* newKey);
    HRESULT EditContact(const com::Variant& key);
    HRESULT DeleteContact(const com::Variant& key);
    HRESULT SetBasicContact(const com::Variant& key);
    // 0 found (the row is current), 1 the list is empty, E_FAIL not found.
    HRESULT FindContactRow(const com::Variant& key);
    HRESULT FindFeatureRow(const com::Variant& feature);
    HRESULT FindProcessRow(const com::Variant& process);
    HRESULT UncheckAllFeatures();
    HRESULT UncheckAllProcesses();
    HRESULT CheckFeature(const com::Variant& feature);
    HRESULT CheckProcess(const com::Variant& process);

    // The working client row, current.
    std::shared_ptr<ado::Recordset> ClientRow();
    // Whether the tax number copied from the company database passes its country's check. One that
    // does not is pointed out beside it and stored all the same: it is corrected in the company
    // database, and the client's own data must stay editable meanwhile.
    bool IsNipAcceptable();
    // The host the record was read or created through.
    com::ComPtr<IFlgInstance> HostInstance() const;

protected:
    IUnknown* findInterface(REFIID iid) override;
    // Runs the contact-person dialog on the fields; true when confirmed.
    virtual bool RunContactDialog(ContactFields& fields);
    // The client dialog on this record; IDOK when the client was stored.
    virtual int RunClientDialog(QWidget* parent);
    // The new-client wizard, then the client dialog when the wizard leaves it to show; IDOK when
    // the client was stored.
    virtual int RunNewClientWizard(QWidget* parent);

private:
    std::string Text(const char* field);
    HRESULT GetText(const char* field, com::Bstr* out);
    HRESULT FindRow(long definition, const char* column, const com::Variant& value);
    HRESULT UncheckAll(long definition, const char* mark);
    HRESULT CheckEntry(long definition, const char* column, const char* mark, const com::Variant& value);
    void PruneUnchecked(long definition, const char* mark);
    void CheckDuplicate();
    void UpdateLinkStatus();
};

} // namespace qx::entara
