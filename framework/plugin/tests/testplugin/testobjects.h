#pragma once
// The test plug-in's classes: an order with its items, remarks on items, attachments of remarks and
// the address the order refers to (a link in the order's own row), and a service listing orders.
// Tests, the benchmark and the screenshots build the same classes into themselves.

#include "framework/plugin/object/comflgobject.h"
#include "framework/plugin/service/comflgservice.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>

namespace qx::flg::testing {

// The tables of the order. Foreign keys between the rows of one object are deferrable, as saves
// check them at their end; qt_ZlecenieHist keeps the order's versions.
inline constexpr const char* kOrderSchema = R"(
CREATE TABLE qt_Adres (qad_Id integer PRIMARY KEY, qad_Miasto citext);
CREATE TABLE qt_Zlecenie (
    qzl_Id integer PRIMARY KEY,
    qzl_Nazwa citext NOT NULL CHECK (char_length(qzl_Nazwa) <= 50),
    qzl_IdAdres integer REFERENCES qt_Adres DEFERRABLE,
    qzl_Kwota numeric(19,4),
    qzl_Status integer NOT NULL DEFAULT 0);
CREATE TABLE qt_Pozycja (
    qpo_Id integer PRIMARY KEY,
    qpo_IdZlecenie integer NOT NULL REFERENCES qt_Zlecenie DEFERRABLE,
    qpo_Opis citext NOT NULL CHECK (qpo_Opis <> 'zakazane'));
CREATE TABLE qt_Uwaga (
    qpu_Id integer PRIMARY KEY,
    qpu_IdPozycja integer NOT NULL REFERENCES qt_Pozycja DEFERRABLE,
    qpu_Tekst citext);
CREATE TABLE qt_Zalacznik (
    qzz_Id integer PRIMARY KEY,
    qzz_IdUwaga integer NOT NULL REFERENCES qt_Uwaga DEFERRABLE,
    qzz_Nazwa citext);
CREATE TABLE qt_ZlecenieHist (
    qzh_Id integer PRIMARY KEY,
    qzh_IdZlecenie integer NOT NULL,
    qzh_Czas timestamp NOT NULL DEFAULT now(),
    qzh_Kwota numeric(19,4),
    qzh_Status integer);
)";

enum OrderDefinition : long { kOrder = 0, kItems = 1, kRemarks = 2, kAttachments = 3, kAddress = 4 };

inline constexpr FLG_DATA_DEF kOrderDefinitions[] = {
    {0, 0, 0, "Zlecenie", "qt_Zlecenie", "qzl_Id", "", "*", "", 0, 0},
    {1, 1, 0, "Pozycje", "qt_Pozycja", "qpo_Id", "qpo_IdZlecenie", "*,{qpo_Zaznacz#adBoolean#1}", "", 0, 1},
    {2, 2, 1, "Uwagi", "qt_Uwaga", "qpu_Id", "qpu_IdPozycja", "*", "", 1, 1},
    {3, 3, 2, "Zalaczniki", "qt_Zalacznik", "qzz_Id", "qzz_IdUwaga", "*", "", 1, 1},
    {4, 1, 0, "Adres", "qt_Adres", "qad_Id", "qzl_IdAdres", "*", "", 0, 0},
};

// The kind of object written into its lock rows.
inline constexpr long kOrderLockType = 9001;
inline constexpr long kOrderDialog = 100;
inline constexpr long kOrderNameControl = 1001;

class CTestZlecenie : public CComFlgObject {
public:
    static constexpr CLSID clsid = qx::base::guid("{5C0E6A40-7B2D-4E51-9F30-2A1D8C6B7E01}");

    CTestZlecenie()
    {
        SetDefinitions(kOrderDefinitions, static_cast<long>(std::size(kOrderDefinitions)));
        m_nLockType = kOrderLockType;
    }

    CLSID GetObjectClsid() const override { return clsid; }
    std::string GetObjectName() override { return "zlecenie"; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr* sql) override
    {
        if (!sql) return E_INVALIDARG;
        *sql = qx::com::Bstr("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Id = ?");
        return S_OK;
    }
    HRESULT OnValidate() override
    {
        return CheckRequiredText("qzl_Nazwa", kOrderDialog, kOrderNameControl, "Proszę podać nazwę zlecenia.", kOrder,
                                 E_FAIL);
    }

    void SetRights(long add, long edit, long remove, long show, long print)
    {
        m_nRightAdd = add;
        m_nRightEdit = edit;
        m_nRightDelete = remove;
        m_nRightShow = show;
        m_nRightPrint = print;
    }
    void SetLockType(long type) { m_nLockType = type; }
};

class CTestZleceniaView : public CFlgServiceView {
public:
    // The test's views answer every record command unless a test names fewer.
    CTestZleceniaView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance,
                      RecordCommandSet commands = {RecordCommand::Add, RecordCommand::Edit, RecordCommand::Delete,
                                                   RecordCommand::Print, RecordCommand::Show, RecordCommand::AddCopy})
        : CFlgServiceView(service, frame, instance, commands)
    {
    }

    bool CreateBars() override
    {
        if (!CFlgServiceView::CreateBars()) return false;
        auto* pane = new QLabel(QString::fromUtf8("Zlecenia"), this);
        qx::ui::setControlId(pane, kMainPaneId);
        return true;
    }
    std::string GetTitle(long) override { return "Zlecenia testowe"; }
};

class CTestZleceniaSvc : public CComFlgService {
public:
    static constexpr CLSID clsid = qx::base::guid("{5C0E6A40-7B2D-4E51-9F30-2A1D8C6B7E02}");

    CLSID GetClassId() const override { return clsid; }
    CFlgServiceView* CreateViewObject() override { return new CTestZleceniaView(this, Frame(), Instance()); }
};

} // namespace qx::flg::testing
