#pragma once
// An edit in which the user chooses a row of a small dictionary already loaded into a recordset
// (field 0 the identifier, field 1 the text): typing completes the text with the first row that
// begins with it and takes that row's identifier; in combo mode a drop-down shows every row that
// matches. Buttons open the dictionary's lookup window and add an entry. The parent is told (code
// 9) whenever the identifier changes. Every search filters the caller's recordset in place by the
// beginning of the rows' text, so that the recordset shows what the edit found; the typed text is a
// quoted value of the filter, never a part of its expression.

#include "controls/cells/btnedit.h"
#include "controls/cells/dictionaryops.h"
#include "controls/cells/sensesub.h"
#include "platform/ado/recordset.h"

#include <memory>
#include <string>
#include <vector>

class QKeyEvent;

namespace qx::controls {

class QV_EXPORT CVelAutoFill : public CVelBtnEditWithList {
public:
    CVelAutoFill();
    ~CVelAutoFill() override;

    // The data factory, the rows (an ADO recordset as IDispatch) and combo mode; false without rows.
    bool Init(IFlgDataFactory* factory, IDispatch* recordset, bool combo);
    // The classes and contexts of the add and list buttons; a null GUID leaves the button out.
    void Init(const GUID& add, const qx::com::Variant& addParam, const GUID& list, const qx::com::Variant& listParam);
    bool Install(QWidget* edit);
    void UnInstall() override;

    const qx::com::Variant& GetID() const { return m_vID; }
    virtual void SetID(const qx::com::Variant& id) { m_vID = id; }
    // Shows the row of the identifier (empty when the rows lack it), without notification.
    void SetText(const qx::com::Variant& id);
    bool IsDroppedWndVisible() const { return m_listDropWnd.IsWindowVisible(); }
    void SetFlgWnd(IFlgWnd* window) { m_pFlgWnd = window; }
    void HideAddBtn();
    void HideListBtn();
    CVelListDropWnd& DropWnd() { return m_listDropWnd; }
    // The edit's selection; without one both ends are the caret.
    void GetSel(int& start, int& end) const;
    // Selects from `start` to `end`, the caret at `end` (-1: the text's end); a start of -1 takes
    // the selection away. With `noScroll` the text does not move in the edit.
    void SetSel(int start, int end, bool noScroll = false);

    long ShowDictWnd();
    long AddDictItem();

    bool windowProc(QEvent* event) override;
    void OnCommand(UINT code, UINT id, QWidget* sender) override;
    void OnBtnList() override;
    void OnBtnAdd() override;
    void OnBtnCombo() override;

protected:
    // Filters the rows to those whose text begins with the text, without regard to case (an empty
    // text removes the filter), and tells how many they are; false without rows.
    bool FilterList(const std::string& text, long& count);
    // Filters the rows to the row of the identifier; false when there is none.
    bool FilterList(long id);
    void FillComboFromList();
    void ProcessUserKey();
    void AutoFillText(int start, const std::string& found);
    void SetIDInternal(const qx::com::Variant& id);
    void SetIDNull() { SetIDInternal(qx::com::Variant::null()); }
    void SetWindowTextFromID();
    // Settles an auto-filled text: the list's chosen row when the list offers a choice, else the
    // text as it stands with nothing selected; the drop-down closes. Nothing here calls it.
    void HandleVK_RETURN();
    // Delete in an auto-filled text: the key reaches the edit and the identifier goes.
    void HandleVK_DELETE(QKeyEvent* key);
    // Esc let go in an auto-filled text closes the drop-down and goes no further.
    bool OnKeyUp(QKeyEvent* key);

private:
    bool OnKey(QKeyEvent* key);
    // A row chosen in a dictionary window joins the rows when it is not among them.
    void TakeChoice(const qx::com::Variant& id, const std::string& text);

    CVelListDropWnd m_listDropWnd;
    QPointer<QWidget> m_hEdit;
    CVelFlgWndPart m_flgWnd;
    qx::com::ComPtr<IFlgWnd> m_pFlgWnd;
    std::string m_strText;
    bool m_bAutoFilled = true;
    bool m_bListChosen = false;
    std::shared_ptr<qx::ado::Recordset> m_pRecordset;
    DictionaryHost m_host;
    bool m_bCombo = false;
    qx::com::Variant m_vAddParam;
    qx::com::Variant m_vListParam;
    qx::com::Variant m_vID;
    bool m_bHideAddBtn = false;
    bool m_bHideListBtn = false;
};

} // namespace qx::controls
