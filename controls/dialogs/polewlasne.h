#pragma once
// The dialogs in which the user enters the value of one user-defined field ("Pole własne") of a
// given type: a date, an amount, a text or a whole number. The caller gives the label, optionally
// the title and the current value, runs the dialog and after OK reads the new value.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "platform/com/variant.h"

#include <string>

namespace qx::controls {

class QV_EXPORT CPoleWlasneDlg : public CFlgDialog {
public:
    CPoleWlasneDlg(const char* templateName, UINT labelId, UINT editId, const char* label, QWidget* parent);

    // An empty title keeps "Pole własne".
    void SetTitle(const std::string& title) { m_strTitle = title; }
    void PutValue(const com::Variant& value) { m_vValue = value; }
    const com::Variant& GetValue() const { return m_vValue; }
    com::Variant& GetValue() { return m_vValue; }

protected:
    bool onInitDialog() override;
    void AddFlexConstraints() override;

    std::string m_strTitle;
    com::Variant m_vValue;
    UINT m_nLabelID;
    UINT m_nEditID;
    std::string m_strLabel;
};

class QV_EXPORT CPoleWlasneDataDlg : public CPoleWlasneDlg {
public:
    CPoleWlasneDataDlg(const char* label, QWidget* parent);

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
};

class QV_EXPORT CPoleWlasneKwotaDlg : public CPoleWlasneDlg {
public:
    CPoleWlasneKwotaDlg(const char* label, int decimals, QWidget* parent);

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;

    int m_nDecimals;
};

class QV_EXPORT CPoleWlasneTekstDlg : public CPoleWlasneDlg {
public:
    CPoleWlasneTekstDlg(const char* label, int maxLength, QWidget* parent);

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;

    int m_nMaxLength;
};

class QV_EXPORT CPoleWlasneLiczbaDlg : public CPoleWlasneDlg {
public:
    CPoleWlasneLiczbaDlg(const char* label, QWidget* parent);

protected:
    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
};

} // namespace qx::controls
