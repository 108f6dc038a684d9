#pragma once
// The summary parameters whose value is chosen from a list: a fixed list given in the row, a list
// read with SQL, a type-ahead dictionary, and check lists of several values.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/paramdlg.h"
#include "platform/com/com_ptr.h"

#include <memory>
#include <string>

namespace qx::controls {

// Kinds 3, 4 and 5: texts, positions or pairs of text and identifier, separated by line feeds.
class QV_EXPORT CParamDlg_Combo : public CParamDlg_Base {
public:
    CParamDlg_Combo(ZEST_PARAMS2* param, int operatorText, int listKind, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;

    std::string m_strText;
    int m_nIndex = 0;
    std::int32_t m_nIdent = 0;
    int m_nListKind;
};

// Kind 6: SQL that gives an identifier and a text.
class QV_EXPORT CParamDlg_ComboDb : public CParamDlg_Base {
public:
    CParamDlg_ComboDb(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    // The "any" entry when optional, then the rows of the row's SQL; a failing query raises.
    void FillFromSource(bool withIdents);

    std::int32_t m_nIdent = -1;
    ConnectionPtr m_pConnection;
};

// Kind 9: SQL that gives texts.
class QV_EXPORT CParamDlg_ComboDbString : public CParamDlg_ComboDb {
public:
    CParamDlg_ComboDbString(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;

    std::string m_strValue;
};

class CVelSenseSub;

// Kind 7: a type-ahead dictionary named by ProgID ("search#record"): the type-ahead search object
// and the dictionary's record class behind the edit's buttons.
class QV_EXPORT CParamDlg_Instynkt : public CParamDlg_Base {
public:
    CParamDlg_Instynkt(ZEST_PARAMS2* param, int operatorText, com::ComPtr<IUnknown> instance, QWidget* parent);
    ~CParamDlg_Instynkt() override;

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

    const CLSID& DictionaryClass() const { return m_clsidFirst; }
    const CLSID& SecondClass() const { return m_clsidSecond; }
    // The type-ahead edit on 1004; null before the dialog's controls exist.
    CVelSenseSub* TypeAheadEdit() const { return m_pSense.get(); }

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void onDestroy() override;

    std::int32_t m_nIdent = -1;
    com::ComPtr<IUnknown> m_pInstance;
    CLSID m_clsidFirst{};
    CLSID m_clsidSecond{};
    std::unique_ptr<CVelSenseSub> m_pSense;
};

// Kinds 10 and 11: several values ticked; the "any" entry stands alone.
class QV_EXPORT CParamDlg_Checklist : public CParamDlg_Base {
public:
    CParamDlg_Checklist(ZEST_PARAMS2* param, int operatorText, int withInstance, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    CParamDlg_Checklist(ZEST_PARAMS2* param, int operatorText, const char* templateName, QWidget* parent);
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    // Keeps the "any" entry exclusive after the user ticked the item.
    void OnCheckChange(int index);

    std::string m_strIndexes;
    std::string m_strIdents;
    std::string m_strTexts;
};

class QV_EXPORT CParamDlg_ChecklistDb : public CParamDlg_Checklist {
public:
    CParamDlg_ChecklistDb(ZEST_PARAMS2* param, int operatorText, ConnectionPtr connection, QWidget* parent);

protected:
    void SubclassControls() override;

    ConnectionPtr m_pConnection;
};

} // namespace qx::controls
