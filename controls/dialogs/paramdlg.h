#pragma once
// The parameter dialogs of summaries: a base that edits one working row (ZEST_PARAMS2) and the
// three dialogs whose value is guarded by an operator, for dates, amounts and texts. The row is
// written only when OK accepts the entries.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/zestparams.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"

#include <string>

namespace qx::controls {

// Controls of the parameter templates.
enum ParamControlId : int {
    IDC_PARAM_BAND = 1018,
    IDC_PARAM_OPERATOR = 1003,
    IDC_PARAM_VALUE1 = 1004,
    IDC_PARAM_VALUE2 = 1005,
    IDC_PARAM_TO = 1007,
    IDC_PARAM_LIST = 1009,
    IDC_PARAM_MONTH = 1010,
    IDC_PARAM_YEAR = 1011,
    IDC_PARAM_DAYS = 1012,
    IDC_PARAM_DAYS_SPIN = 1013,
    IDC_PARAM_DAYS_LABEL = 1019,
    IDC_PARAM_MONTHS = 1015,
    IDC_PARAM_MONTHS_SPIN = 1016,
    IDC_PARAM_MONTHS_LABEL = 1017,
    IDC_PARAM_CHECKLIST = 1022,
};

class QV_EXPORT CParamDlg_Base : public CFlgDialog {
public:
    CParamDlg_Base(ZEST_PARAMS2* param, UINT templateId, QWidget* parent);
    CParamDlg_Base(ZEST_PARAMS2* param, const char* templateName, QWidget* parent);

    // Read the row's value text, values and no-value flag into the dialog, and write them back.
    virtual void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2,
                               com::Variant& value3, int& noValue) = 0;
    virtual void LoadParamData(const std::string& valueText, const com::Variant& value1,
                               const com::Variant& value2, const com::Variant& value3, const int& noValue) = 0;

    void LoadData() override;
    void SaveData() override;

protected:
    bool onInitDialog() override;
    // Adds the operator list's entry ("any" first when the value is optional) for the dialog.
    void AddOperatorEntries(const char* ZestOperatorWord::*word);
    // The text of the operator list's selected entry.
    std::string SelectedOperatorText();
    void SelectOperator(CFlgDataExchange& dx, std::int32_t op);

    ZEST_PARAMS2* m_pParam;
    int m_bOperatorText = 1;
};

class QV_EXPORT CParamDlg_Date : public CParamDlg_Base {
public:
    CParamDlg_Date(ZEST_PARAMS2* param, int operatorText, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void OnOpChanged();
    void EnableControls();
    std::string CreateStrValue();
    // Today without its time; derived classes fix it for tests.
    virtual com::OleDateTime Today();

    com::OleDateTime m_dtFrom;
    com::OleDateTime m_dtTo;
    std::int32_t m_nOp = OP_ANY;
};

class QV_EXPORT CParamDlg_Currency : public CParamDlg_Base {
public:
    CParamDlg_Currency(ZEST_PARAMS2* param, int operatorText, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    void OnOpChanged();
    void EnableControls();
    std::string CreateStrValue();

    com::Currency m_cyFrom = com::Currency::null();
    com::Currency m_cyTo = com::Currency::null();
    std::int32_t m_nOp = OP_ANY;
};

class QV_EXPORT CParamDlg_String : public CParamDlg_Base {
public:
    CParamDlg_String(ZEST_PARAMS2* param, int operatorText, QWidget* parent);

    void SaveParamData(std::string& valueText, com::Variant& value1, com::Variant& value2, com::Variant& value3,
                       int& noValue) override;
    void LoadParamData(const std::string& valueText, const com::Variant& value1, const com::Variant& value2,
                       const com::Variant& value3, const int& noValue) override;

protected:
    void SubclassControls() override;
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;

    std::string m_strValue;
    std::int32_t m_nOp = -1;
};

} // namespace qx::controls
