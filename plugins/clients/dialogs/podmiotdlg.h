#pragma once
// The client dialog "Klient - dane dla quillona": a header with the client's company data and five
// pages over the client record's row sets (settlement, contacts and notes, group and features,
// processes, the company database), and the contact-person dialog the record opens.

#include "controls/grid/choicecnt.h"
#include "framework/plugin/object/objpropertydlg.h"
#include "plugins/clients/records/podmiot.h"

#include <QtCore/QPointer>

namespace qx::entara {

// Templates.
inline constexpr UINT kDlgPodmiotPodstawowe = 1026;
inline constexpr UINT kDlgPodmiotDodatkowe = 1027;
inline constexpr UINT kDlgPodmiotGrupy = 1028;
inline constexpr UINT kDlgPodmiotAtrybuty = 1029;
inline constexpr UINT kDlgPodmiotOsoba = 1032;

// The texts of the client's forms in the header.
std::string BookkeepingFormText(const com::Variant& form);
std::string PayrollFormText(const com::Variant& form);

class CPodmiotPage : public flg::CFlgObjectPropertyPage {
public:
    CPodmiotPage(CCoPodmiot* client, UINT templateId) : CFlgObjectPropertyPage(client, templateId) {}

protected:
    CCoPodmiot& Client() const { return *static_cast<CCoPodmiot*>(m_pObject); }
    std::shared_ptr<ado::Recordset> ClientRow() const { return Client().ClientRow(); }
};

class CPodmiotPP_Podstawowe : public CPodmiotPage {
public:
    explicit CPodmiotPP_Podstawowe(CCoPodmiot* client);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    // An amount is editable while its way of settling is checked.
    void EnableRates();
};

class CPodmiotPP_Dodatkowe : public CPodmiotPage {
public:
    explicit CPodmiotPP_Dodatkowe(CCoPodmiot* client);
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    // The list shows the record's contact persons themselves.
    QPointer<controls::CListCnt> m_pContacts;

private:
    com::Variant CurrentContact() const;
    void AddContact();
    void EditContact();
    void DeleteContact();
};

// A page whose choice list ticks the dictionary entries the client has.
class CPodmiotChecklistPage : public CPodmiotPage {
public:
    void SubclassControls() override;

    QPointer<controls::CChoiceCnt> m_pChoice;

protected:
    struct Checklist {
        long definition;
        const char* column;  // the entry's identifier in the client's rows
        const controls::CVelListInfo* list;
        const controls::CVelColInfo* columns;  // two: the identifier and the name
        const controls::CVelTableInfo* table;
        const char* title;
    };
    CPodmiotChecklistPage(CCoPodmiot* client, UINT templateId, Checklist checklist)
        : CPodmiotPage(client, templateId), m_checklist(checklist)
    {
    }
    void LoadChecks();
    std::vector<std::int32_t> CheckedIds() const;

    Checklist m_checklist;
};

class CPodmiotPP_Grupy : public CPodmiotChecklistPage {
public:
    explicit CPodmiotPP_Grupy(CCoPodmiot* client);
    // The add button of the groups list adds through the groups dictionary.
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

class CPodmiotPP_Atrybuty : public CPodmiotChecklistPage {
public:
    explicit CPodmiotPP_Atrybuty(CCoPodmiot* client);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

class CPodmiotPP_Baza : public CPodmiotPage {
public:
    explicit CPodmiotPP_Baza(CCoPodmiot* client);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    // User and password mean something only without the system's own log-in.
    void EnableLogin();
};

class CPodmiotDlg : public flg::CFlgObjectPropertyDlg {
public:
    CPodmiotDlg(CCoPodmiot* client, QWidget* parent);
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    // A tax number that fails its check gets a warning mark beside it; the save goes on.
    void MarkWrongNip(QWidget* nip);

    CPodmiotPP_Podstawowe m_podstawowe;
    CPodmiotPP_Dodatkowe m_dodatkowe;
    CPodmiotPP_Grupy m_grupy;
    CPodmiotPP_Atrybuty m_atrybuty;
    CPodmiotPP_Baza m_baza;
};

class CPodmiotOsobaDlg : public controls::CFlgDialog {
public:
    CPodmiotOsobaDlg(IUnknown* host, QWidget* parent);
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    ContactFields m_fields;
};

// Registers the templates of the client's dialogs once.
void RegisterPodmiotTemplates();

} // namespace qx::entara
