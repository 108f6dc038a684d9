#pragma once
// "Administracja": the service from which the office keeps its dictionaries and its company data, a
// list of large two-line items, one per dictionary; and the two registered services that show an
// empty window.

#include "controls/views/listboxes.h"
#include "framework/plugin/service/comflgservice.h"
#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/serviceview.h"
#include "framework/plugin/service/titlewnd.h"

namespace qx::dellora {

struct IAdministracjaSvc : IUnknown {
    static constexpr IID iid = qx::base::guid("{8D96A51B-AE7F-4411-9BB7-4B98A1A74D2D}");
};

class CAdministracjaTitleWnd : public qx::flg::CFlgTitleWnd {
public:
    CAdministracjaTitleWnd();
};

class CAdministracjaSvcView : public qx::flg::CFlgServiceView {
public:
    CAdministracjaSvcView(qx::flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Administracja"; }
    QWidget* GetTitleWnd() override;
    bool LoadViewSettings() override { return true; }
    void SaveViewSettings() override {}
    // Opens a dictionary's list dialog through the hub.
    void OpenDictionary(REFCLSID clsid, const qx::com::Variant& number) override;
    // The caption's associated service, as the frame's own entries open it.
    HRESULT OpenAssociation(REFCLSID clsid, const qx::com::Variant& params) override
    {
        return FireService(Frame(), clsid, params);
    }
    // Opens the dictionary of the selected item.
    void OpenSelected();
    qx::controls::CZestListBox& List() { return m_list; }

protected:
    bool CreateBars() override;
    // Enter, which a view's keys make "edit the chosen item", opens it.
    void OnObjectEdit(UINT) override { OpenSelected(); }

private:
    qx::controls::CZestListBox m_list;
    CAdministracjaTitleWnd m_title;
};

class CCoAdministracjaSvc : public qx::flg::CComFlgService, public IAdministracjaSvc {
public:
    static constexpr CLSID clsid = qx::base::guid("{95962514-C511-4F41-BDF0-460611E0AC42}");
    CCoAdministracjaSvc();
    CLSID GetClassId() const override { return clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override;

protected:
    IUnknown* findInterface(REFIID iid) override;
};

struct IParametryQXSvc : IUnknown {
    static constexpr IID iid = qx::base::guid("{2A0CC059-D4DA-4E78-86E6-EB772997374A}");
};

struct ISlownikiQXSvc : IUnknown {
    static constexpr IID iid = qx::base::guid("{47188EBF-C295-4A06-84C1-4361CC93D779}");
};

// The window of a registered service without content: its title strip and filter band have no
// template, so they stay empty windows, and it keeps no view settings.
class CQXShellSvcView : public qx::flg::CFlgServiceView {
public:
    // Nothing to add, change or delete in an empty window.
    CQXShellSvcView(qx::flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    QWidget* GetTitleWnd() override { return &m_title; }
    // Made when first asked for.
    QWidget* GetFilterWnd() override;
    bool LoadViewSettings() override { return true; }
    void SaveViewSettings() override {}

private:
    qx::flg::CFlgTitleWnd m_title;
    qx::flg::CFlgFilterDlg m_filter;
};

class CParametryQXSvcView : public CQXShellSvcView {
public:
    using CQXShellSvcView::CQXShellSvcView;
};

class CSlownikiQXSvcView : public CQXShellSvcView {
public:
    using CQXShellSvcView::CQXShellSvcView;
};

class CCoParametryQXSvc : public qx::flg::CComFlgService, public IParametryQXSvc {
public:
    static constexpr CLSID clsid = qx::base::guid("{DD00A6A5-630B-496A-8FCD-9F59959F7976}");
    CLSID GetClassId() const override { return clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CParametryQXSvcView(this, Frame(), Instance()); }

protected:
    IUnknown* findInterface(REFIID iid) override;
};

class CCoSlownikiQXSvc : public qx::flg::CComFlgService, public ISlownikiQXSvc {
public:
    static constexpr CLSID clsid = qx::base::guid("{3CD805B8-3251-4096-ABAB-0C9ACE172B6C}");
    CLSID GetClassId() const override { return clsid; }
    qx::flg::CFlgServiceView* CreateViewObject() override { return new CSlownikiQXSvcView(this, Frame(), Instance()); }

protected:
    IUnknown* findInterface(REFIID iid) override;
};

} // namespace qx::dellora
