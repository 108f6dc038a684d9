#pragma once
// The plug-in's wizards: a resizable sheet that shows its pages one at a time, with "< &Wstecz",
// "&Dalej >", "&Zakończ", "Anuluj" and "Pomoc" at its bottom right, and pages with a skinned header
// (picture, title, description) that load their controls on each activation and save and validate
// them on Next and Finish. Back validates nothing.

#include "controls/dialogs/flgdialog.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <string>
#include <vector>

namespace qx::entara {

// Controls of the sheet.
inline constexpr UINT kWizBack = 12323;
inline constexpr UINT kWizNext = 12324;
inline constexpr UINT kWizFinish = 12325;
inline constexpr UINT kWizLine = 12326;
inline constexpr UINT kWizHeaderLine = 12327;
inline constexpr UINT kWizHelp = 9;

// The buttons a page offers (the property sheet's PSWIZB_ flags).
enum WizardButton : unsigned { kBack = 1, kNext = 2, kFinish = 4, kDisabledFinish = 8 };

// Controls of the page header.
inline constexpr UINT kWizHeaderPicture = 1223;
inline constexpr UINT kWizTitle = 1150;
inline constexpr UINT kWizDescription = 1222;

// A page's template: the header above the page's own controls, which start at y = kWizBodyTop.
inline constexpr int kWizBodyTop = 68;
// The size of a page, in dialog units, unless its sheet gives another.
inline constexpr QSize kWizPageSize{330, 196};
ui::DialogTemplate WizardPageTemplate(std::string caption, std::vector<ui::DialogItem> controls);

class CQvPropertySheet;

class CQvPropertyPage : public controls::CFlgDialog {
public:
    CQvPropertyPage(UINT templateId, com::ComPtr<IFlgSkin> skin);

    // Where Next and Back lead: 0 the neighbouring page, else the template id of the page.
    virtual UINT NextPage() { return 0; }
    virtual UINT PreviousPage() { return 0; }
    // Next and Finish run the page's save; an error keeps the page (Next -1, Finish FALSE) with the
    // first error's message, when it has one, in a message box. Next gives 0 to go on, Finish TRUE.
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    CQvPropertySheet* Sheet() const { return m_pSheet; }
    // The header's text; empty leaves the template's.
    std::string m_strTitle;
    // The skin's picture in the header.
    UINT m_nHeaderBitmap = 10001;
    // The header's text stands as a title, bold in its line; a page whose header is a description
    // leaves it as its template has it.
    bool m_bBoldTitle = true;

protected:
    // Constraints of the page's own controls; the base widens the title and the description.
    virtual void SetupFlexLayout();
    // Once, after the controls exist and before the first load.
    virtual void OnInitPage() {}

    void SubclassControls() final;
    void AddFlexConstraints() final { SetupFlexLayout(); }
    // The page, its labels and group boxes stand on the control library's window colour in every
    // visual style.
    void paintEvent(QPaintEvent* event) override;
    // Enter and Escape belong to the sheet.
    void HandleOK() override;
    void HandleCancel() override;

private:
    friend class CQvPropertySheet;
    bool SaveAndValidate();

    CQvPropertySheet* m_pSheet = nullptr;
};

class CQvPropertySheet : public controls::CFlgDialog {
public:
    // The sheet is as large as its pages, `pageSize` in dialog units.
    CQvPropertySheet(std::string caption, QWidget* parent, QSize pageSize = kWizPageSize);

    // The sheet does not own its pages; they are added in their order before the sheet runs.
    void AddPage(CQvPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CQvPropertyPage* GetActivePage() const { return m_current < 0 ? nullptr : m_pages[m_current]; }
    // Shows the page (created on first use) and loads it; false when it cannot be made.
    bool SetActivePage(int index);

    // Called on each page's activation, before its load: Back and Next, and Next reads "&Dalej >".
    virtual void OnPageActivated(UINT templateId);
    void SetWizardButtons(unsigned buttons);
    // The work is done: only "Zamknij" (Cancel) is left.
    void SetClosingButtons();

    // The steps the buttons run; Enter runs Finish or Next, whichever is offered.
    void Next();
    void Back();
    void Finish();
    void HandleOK() override;
    void HandleCancel() override;

    // Where the active page lies; a control without an id.
    QWidget* PageArea() const { return m_pageArea; }

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    void AddFlexConstraints() override;
    // The active page follows the page area.
    void resizeEvent(QResizeEvent* event) override;

private:
    int IndexOf(UINT templateId) const;
    void PlacePage(CQvPropertyPage* page);

    std::string m_strSheetCaption;
    QSize m_pageSize;
    std::vector<CQvPropertyPage*> m_pages;
    QPointer<QWidget> m_pageArea;
    int m_current = -1;
};

} // namespace qx::entara
