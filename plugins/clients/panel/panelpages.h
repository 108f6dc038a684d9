#pragma once
// Two panes of the client panel: the comments about the panel's client, added, changed and deleted
// through the comment record; and the links that start the bulk operations over many clients.

#include "framework/plugin/object/propgriddlg.h"
#include "controls/grid/listcnt.h"
#include "framework/plugin/service/gridview.h"
#include "platform/com/com_ptr.h"

#include <QtCore/QPointer>

namespace qx::entara {

enum PanelPagesIds : UINT {
    kCommentsTemplate = 1047,
    kCommentsList = 1151,
    kLinksTemplate = 1079,
    kLinkTaxDeclarations = 1321,
    kLinkSocialDeclarations = 1322,
    kLinkLedgerPrintout = 1323,
    kLinkParameters = 1324,
};

enum CommentCommands : UINT { ID_COMMENT_ADD = 16501, ID_COMMENT_EDIT = 16502, ID_COMMENT_DELETE = 16503 };

class CKlientKomentarzeDlg : public flg::CFlgPropGridDlg {
public:
    CKlientKomentarzeDlg(IFlgInstance* instance, QWidget* parent);

    // The client whose comments are listed; with `refresh` the list is read again.
    void SetClient(long client, bool refresh);
    long Client() const { return m_nClient; }
    void OnRefreshDlg() override;

    void OnAdd();
    void OnEdit();
    void OnDelete();

    // Made with the page's window (the dialog frees its controls with it).
    QPointer<controls::CListCnt> m_pList;

protected:
    void SubclassControls() override;
    void AddFlexConstraints() override;
    bool onCmdMsg(ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;

private:
    void RefreshList();
    bool HasClient() const;
    controls::CBaseGrid* ListGrid() const;

    com::ComPtr<IFlgInstance> m_pInstance;
    long m_nClient;
};

class CKlientLinkiDlg : public controls::CFlgDialog {
public:
    CKlientLinkiDlg(IFlgInstance* instance, QWidget* parent);

    // Starts the bulk operation of link `control`.
    void OnLinkClicked(UINT control);

protected:
    void SubclassControls() override;
    bool onCmdMsg(ui::CommandMessage& message) override;

private:
    com::ComPtr<IFlgInstance> m_pInstance;
};

} // namespace qx::entara
