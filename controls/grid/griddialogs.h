#pragma once
// The grid container's own dialogs: "Lista kolumn" (which columns show, in which order) and
// "Szukaj" (a phrase looked up in the list's rows, one hit at a time). `InstallGridDialogs` makes
// them the containers' dialog provider.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QListWidget;

namespace qx::controls {

class CBaseCnt;
class CBaseCustGridCfg;
class CBaseGrid;
class CBmpButton;

enum GridDialogId : UINT {
    IDC_GRIDDLG_BAND = 18068,
    IDC_COLUMNS_LIST = 18028,
    IDC_COLUMNS_UP = 18029,
    IDC_COLUMNS_DOWN = 18030,
    IDC_FINDTEXT_UP = 18056,
    IDC_FINDTEXT_DOWN = 18057,
    IDC_FINDTEXT_PHRASE = 18058,
};

// "Lista kolumn": a check list of the columns the user may show, in their order. The
// configuration is only read; after OK the caller applies Order() and Checks().
class QV_EXPORT CColumnsListDlg : public CFlgDialog {
public:
    CColumnsListDlg(CBaseCustGridCfg* cfg, QWidget* parent);
    ~CColumnsListDlg() override;

    void MoveUp();
    void MoveDown();
    // After OK: the column indexes in the order shown, and 1 or 0 for each (checked or not).
    const std::vector<int>& Order() const { return m_arrOrder; }
    const std::vector<int>& Checks() const { return m_arrChecks; }
    int GetCheckedCount() const;
    // Whether any entry of the list is checked now.
    bool IsAnyColumnChecked() const;

protected:
    bool onInitDialog() override;
    void onOK() override;

private:
    QListWidget* list() const;
    void readList();
    // Takes the entry at `from` out and puts it back at `to` (positions after the removal).
    void moveEntry(int from, int to);

    CBaseCustGridCfg* m_pCfg;
    std::unique_ptr<CBmpButton> m_btnUp;
    std::unique_ptr<CBmpButton> m_btnDown;
    std::vector<int> m_arrOrder;
    std::vector<int> m_arrChecks;
};

// "Szukaj": each press of "Znajdź następny" asks the container's grid for the next record whose
// text holds the phrase and makes its row current; the dialog stays open.
class QV_EXPORT CFindTextDlg : public CFlgDialog {
public:
    static constexpr int kMaxPhrase = 128;

    CFindTextDlg(CBaseCnt* container, QWidget* parent);

    // One search step: the found record's row becomes current, else a tip says nothing (more) was found.
    void FindNext();
    bool LastResult() const { return m_bLastResult; }

protected:
    bool onInitDialog() override;
    void onOK() override { FindNext(); }

private:
    void onPhraseChanged();
    void onDirectionChanged() { m_bContinue = FALSE; }
    unsigned long sortColumn(CBaseGrid& grid) const;

    CBaseCnt* m_pCnt;
    BOOL m_bContinue = FALSE;
    com::Variant m_vtFoundId;
    BOOL m_bLastResult = FALSE;
    BOOL m_bFoundOnce = FALSE;
    long m_nPosition = -3; // no record yet
    std::uint32_t m_nColumn = 1;
    std::string m_strPhrase;
    int m_nDirection = 1; // 0 up, 1 down
};

// Installs the library's grid dialogs as the containers' dialog provider (once, at program start).
QV_EXPORT void InstallGridDialogs();

} // namespace qx::controls
