#pragma once
// The dialogs in which the user picks a point or a span of time for a summary, a log view or a
// list filter: one date (or a month of a year), a month of a year, and a period from a start to an
// end date (or month). The caller sets the public members, runs DoModal and reads them back
// after IDOK.

#include "controls/dialogs/flgdialog.h"
#include "platform/com/oledatetime.h"

#include <string>

namespace qx::controls {

class QV_EXPORT CDowolnaDataDlg : public CFlgDialog {
public:
    explicit CDowolnaDataDlg(QWidget* parent = nullptr, const char* helpTopic = nullptr);

    com::OleDateTime m_date;
    com::OleDateTime m_dateMin = com::OleDateTime::null();
    com::OleDateTime m_dateMax = com::OleDateTime::null();
    bool m_bDayForm = true;
    std::string m_strCaption = "Wprowadzanie daty";

    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    virtual void InitDateCtrls(CFlgDataExchange& dx);

protected:
    bool onInitDialog() override;
};

class QV_EXPORT CDowolnyMiesiacDlg : public CFlgDialog {
public:
    explicit CDowolnyMiesiacDlg(QWidget* parent = nullptr, const char* helpTopic = nullptr);

    int m_nYear;
    int m_nMonth;

    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
};

class QV_EXPORT CDowolnyOkresDlg : public CFlgDialog {
public:
    explicit CDowolnyOkresDlg(QWidget* parent = nullptr, const char* helpTopic = nullptr);

    com::OleDateTime m_dateFrom;
    com::OleDateTime m_dateTo;
    com::OleDateTime m_dateMin = com::OleDateTime::null();
    com::OleDateTime m_dateMax = com::OleDateTime::null();
    bool m_bDayForm = true;

    void OnLoadData(CFlgDataExchange& dx) override;
    void OnSaveData(CFlgDataExchange& dx) override;
    virtual void InitDateCtrls();
};

} // namespace qx::controls
