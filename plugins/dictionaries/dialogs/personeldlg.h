#pragma once
// The dialog of a program user: names, identifier, the active box, the password, and two pages of
// rights (this program's and the sibling programs'), and the dialog that changes the password.

#include "controls/grid/choicecnt.h"
#include "framework/plugin/object/objpropertydlg.h"

#include <QtCore/QPointer>

#include <memory>
#include <vector>

namespace qx::dellora {

class CCoQvSlPersonel;

// What both pages of rights share: the list in the place of the placeholder (a choice list, or a
// plain one for the head of the office, who holds every right), and the user's rights of the page's
// data set ticked in it and saved from it.
class CSlPersonelRightsPage : public qx::flg::CFlgObjectPropertyPage {
public:
    qx::controls::CListCnt* List() const { return m_pList.data(); }
    // The choice list's grid; none in the head's plain list.
    qx::controls::CChoiceGrid* Choices() const;

protected:
    CSlPersonelRightsPage(CCoQvSlPersonel* user, long which, long templateId);
    void AddFlexConstraints() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;
    // The list of the description in the placeholder's place, showing the rows given, or reading
    // its own when none are.
    void CreateList(const std::vector<qx::controls::CVelColInfo>& columns, const qx::controls::CVelTableInfo& table,
                    std::shared_ptr<qx::ado::Recordset> rows);

    CCoQvSlPersonel* m_pUser;

private:
    QPointer<qx::controls::CListCnt> m_pList;
    long m_nWhich;
};

// The rights in this program.
class CSlPersonelPP_UprawQv : public CSlPersonelRightsPage {
public:
    explicit CSlPersonelPP_UprawQv(CCoQvSlPersonel* user);
    std::string GetCaption() override { return "Uprawnienia Quillona QX"; }

protected:
    void SubclassControls() override;
};

// The rights in the sibling programs, filtered by the programs ticked above the list.
class CSlPersonelPP_UprawQX : public CSlPersonelRightsPage {
public:
    explicit CSlPersonelPP_UprawQX(CCoQvSlPersonel* user);
    std::string GetCaption() override { return "Uprawnienia Velmora QX"; }
    // The program mask of the ticked filters.
    long ProgramMask() const;

protected:
    void SubclassControls() override;

private:
    // The rights of the ticked programs; a failure leaves the list as it was.
    void Requery();
    std::shared_ptr<qx::ado::Recordset> ReadRights();
};

class CSlPersonelDlg : public qx::flg::CFlgObjectPropertyDlg {
public:
    CSlPersonelDlg(CCoQvSlPersonel* user, QWidget* parent);
    ~CSlPersonelDlg() override;
    void ChangePassword();
    CSlPersonelRightsPage& RightsPage(long which);
    // OK: the dialog and its pages into the user, then his save.
    bool HandleApply() override;

protected:
    bool onInitDialog() override;
    // The tabs and their lists take what the dialog grows by; the buttons keep to its corner.
    void AddFlexConstraints() override;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    void FillIdentifierFromInitials();
    CCoQvSlPersonel* m_pUser;
    std::unique_ptr<CSlPersonelPP_UprawQv> m_pProgramRights;
    std::unique_ptr<CSlPersonelPP_UprawQX> m_pSiblingRights;
};

// The new password typed twice. OK stores it in the user object, scrambled.
class CZmianaHaslaDlg : public qx::controls::CFlgDialog {
public:
    CZmianaHaslaDlg(CCoQvSlPersonel* user, QWidget* parent);

protected:
    void SubclassControls() override;
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override;

private:
    CCoQvSlPersonel* m_pUser;
};

} // namespace qx::dellora
