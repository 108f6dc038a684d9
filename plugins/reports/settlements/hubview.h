#pragma once
// "Zestawienia": the list of the summaries the plug-in offers, each a title with a line of
// description; the chosen one opens as a service of its own.

#include "controls/views/listboxes.h"
#include "framework/plugin/service/serviceview.h"
#include "framework/plugin/service/titlewnd.h"

#include <array>

namespace qx::vantel {

struct ZEST_HUB_ITEM {
    const char* title;
    const char* description;
    const char* progId;
    long value;
};

extern const std::array<ZEST_HUB_ITEM, 2> kSummaries;

class CZestawieniaTitleWnd : public flg::CFlgTitleWnd {
public:
    explicit CZestawieniaTitleWnd(QWidget* parent);
};

class CZestawieniaSvcView : public flg::CFlgServiceView {
public:
    CZestawieniaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Zestawienia"; }
    QWidget* GetTitleWnd() override;
    // The hub keeps no state of its own.
    bool LoadViewConfig(IStream*, long) override { return true; }
    bool SaveViewConfig(IStream*) override { return true; }
    // The caption's associated service, as the frame's own entries open it.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override
    {
        return FireService(Frame(), clsid, params);
    }
    // Fires the service of the selected summary, with the context 0; nothing without a selection.
    void OpenSelected();
    // One item per summary, the first selected.
    void FillList();
    controls::CZestListBox& List() { return m_list; }

protected:
    bool CreateBars() override;
    // Enter, which a view's keys make "edit the chosen item", opens it.
    void OnObjectEdit(UINT) override { OpenSelected(); }

private:
    CZestawieniaTitleWnd m_wndTitle;
    bool m_bTitleCreated = false;
    controls::CZestListBox m_list;
};

} // namespace qx::vantel
