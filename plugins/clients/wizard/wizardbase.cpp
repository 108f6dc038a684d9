/*
 * Runs a wizard as one sheet dialog that creates its page dialogs on first use and then only
 * hides, shows and reloads them. Next and Finish first make the active page save and check itself;
 * an error stops the step. The sheet then asks the page for its target, falls back on the
 * neighbouring index, and SetActivePage sets the buttons, loads, places and shows the page. Enter
 * and Escape pressed in a page are passed on to the sheet through the back pointer that AddPage
 * sets, so pages must be added before the sheet runs.
 */
#include "plugins/clients/wizard/wizardbase.h"

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/stock.h"
#include "framework/plugin/object/pagecolors.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace qx::entara {

using controls::CVelFlexPlugin;
using controls::FLX_EXPANDDOWN;
using controls::FLX_EXPANDRIGHT;
using controls::FLX_HORIZONTALLYFIXED;
using controls::FLX_SHIFTDOWN;
using controls::FLX_SHIFTRIGHT;
using controls::FLX_VERTICALLYFIXED;

namespace {

constexpr DWORD kButton = kChild | WS_TABSTOP;

// The sheet of pages of a size: the page area above the line and the row of buttons at its right.
std::string registerSheetTemplate(QSize page)
{
    // The size is part of the key, so sheets of different page sizes get templates of their own. A
    // 330 x 196 page gives "QvWizardSheet_330x196", with the line at y = 198, the buttons at 206
    // and a height of 226. Next and Finish share one rectangle, so only one of them may be visible
    // at a time; SetWizardButtons sees to that.
    const std::string key = "QvWizardSheet_" + std::to_string(page.width()) + "x" + std::to_string(page.height());
    const int w = page.width(), line = page.height() + 2, buttons = page.height() + 10;
    controls::RegisterDialogTemplate(
        key, {"", {w, page.height() + 30}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 8,
              {// The pages hide the standard header, and its strip with them.
               {"Static", "", static_cast<int>(kWizHeaderLine), {0, 0, w, 1}, WS_CHILD | SS_ETCHEDHORZ},
               {"Static", "", static_cast<int>(kWizLine), {0, line, w, 1}, kChild | SS_ETCHEDHORZ},
               {"Button", "< &Wstecz", static_cast<int>(kWizBack), {w - 222, buttons, 50, 14}, kButton},
               {"Button", "&Dalej >", static_cast<int>(kWizNext), {w - 172, buttons, 50, 14},
                kButton | BS_DEFPUSHBUTTON},
               {"Button", "&Zakończ", static_cast<int>(kWizFinish), {w - 172, buttons, 50, 14}, WS_CHILD | WS_TABSTOP},
               {"Button", "Anuluj", IDCANCEL, {w - 114, buttons, 50, 14}, kButton},
               {"Button", "Pomoc", static_cast<int>(kWizHelp), {w - 58, buttons, 50, 14}, kButton}}});
    return key;
}

} // namespace

// Puts the header's three controls before the page's own. The description runs from y = 18 for
// kWizBodyTop - 20 = 48 units and so ends at 66, just above the body at 68; a change of
// kWizBodyTop changes its height too.
ui::DialogTemplate WizardPageTemplate(std::string caption, std::vector<ui::DialogItem> controls)
{
    // The caption is moved into the template here, so the title below has to read page.caption;
    // the parameter is empty by then.
    ui::DialogTemplate page{std::move(caption), kWizPageSize, WS_CHILD, 8, {}};
    page.items = {{"Static", "", static_cast<int>(kWizHeaderPicture), {6, 4, 32, 32}, kChild},
                  {"Static", page.caption, static_cast<int>(kWizTitle), {44, 6, 280, 11}, kChild | 0xC},
                  // Six lines: the longest description ("dane klienta") needs them all.
                  {"Static", "", static_cast<int>(kWizDescription), {44, 18, 280, kWizBodyTop - 20}, kChild}};
    for (auto& control : controls)
        page.items.push_back(std::move(control));
    return page;
}

// ---- page

CQvPropertyPage::CQvPropertyPage(UINT templateId, com::ComPtr<IFlgSkin> skin) : CFlgDialog(templateId, nullptr)
{
    // The page starts without a parent; it gets the sheet as its parent when SetActivePage creates
    // it.
    SetSkin(std::move(skin));
}

// The background goes first, so that whatever the base class paints lies over it.
void CQvPropertyPage::paintEvent(QPaintEvent* event)
{
    flg::PaintPageBackground(this, controls::VEL_COLOR_WINDOW);
    CFlgDialog::paintEvent(event);
}

// Prepares the header and only then calls OnInitPage, so a derived page finds the title and
// picture set and may still change them. Each header control is optional: a template without one
// skips that step, and a skin that gives no bitmap leaves the picture as it is.
void CQvPropertyPage::SubclassControls()
{
    flg::TakePageColors(this, controls::VEL_COLOR_WINDOW);
    if (auto* picture = qobject_cast<QLabel*>(item(static_cast<int>(kWizHeaderPicture)))) {
        QPixmap bitmap;
        if (m_pSkin && SUCCEEDED(m_pSkin->GetBitmap(m_nHeaderBitmap, -1, &bitmap)) && !bitmap.isNull())
            picture->setPixmap(bitmap);
    }
    if (QWidget* title = item(static_cast<int>(kWizTitle))) {
        if (m_bBoldTitle) {
            title->setFont(controls::CVelStock::GetFont(controls::VEL_FONT_BOLD));
            // Centred in its line, a small bold capital keeps its accent (a top-aligned one loses it).
            if (auto* label = qobject_cast<QLabel*>(title))
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (!m_strTitle.empty())
            ui::setWindowText(title, m_strTitle);
    }
    OnInitPage();
}

// An override has to call this one, or the title and description keep their width when the sheet
// is widened.
void CQvPropertyPage::SetupFlexLayout()
{
    for (UINT id : {kWizTitle, kWizDescription})
        if (item(static_cast<int>(id)))
            m_FlexPlugin->AddFlexConstraint(id, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
}

// Saves the controls and reports whether the page may be left. Only the first error is told, but
// an error with an empty message still holds the page, just without a message box.
bool CQvPropertyPage::SaveAndValidate()
{
    // Taken before the save and the message box, which may move the focus; the QPointer turns null
    // if the control is destroyed meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    SaveData();
    const controls::CObjErrorInfoArray* errors = GetErrorsArray();
    if (!errors || errors->empty())
        return true;
    const controls::FLG_OBJECT_ERROR_INFO& first = errors->front();
    if (!first.strMessage.empty())
        flg::FlgApp().DoMessageBox(first.strMessage, MB_OK, this);
    // The message box took the keyboard; the user goes on where he was.
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return false;
}

LRESULT CQvPropertyPage::OnWizardNext() { return SaveAndValidate() ? 0 : -1; }

BOOL CQvPropertyPage::OnWizardFinish() { return SaveAndValidate() ? TRUE : FALSE; }

// A page that was never added to a sheet ignores Enter, as HandleCancel ignores Escape.
void CQvPropertyPage::HandleOK()
{
    if (m_pSheet)
        m_pSheet->HandleOK();
}

void CQvPropertyPage::HandleCancel()
{
    if (m_pSheet)
        m_pSheet->EndDialog(IDCANCEL);
}

// ---- sheet

CQvPropertySheet::CQvPropertySheet(std::string caption, QWidget* parent, QSize pageSize)
    : CFlgDialog(registerSheetTemplate(pageSize).c_str(), parent), m_pageSize(pageSize)
{
    m_strSheetCaption = std::move(caption);
    m_strHelpTopic = "Informacje_ogolne";
    // A sheet keeps no errors window: a page's first error is told in a message box.
    m_bNoErrorsWnd = true;
    onControl(kWizBack, BN_CLICKED, [this] { Back(); });
    onControl(kWizNext, BN_CLICKED, [this] { Next(); });
    onControl(kWizFinish, BN_CLICKED, [this] { Finish(); });
}

// The order of the calls is the order of the pages: the index given here is what Next and Back
// count by when a page names no target. The sheet keeps a bare pointer, so the page must outlive
// the sheet's use of it.
void CQvPropertySheet::AddPage(CQvPropertyPage* page)
{
    page->m_pSheet = this;
    m_pages.push_back(page);
}

bool CQvPropertySheet::onInitDialog()
{
    setWindowTitle(QString::fromStdString(m_strSheetCaption));
    // The base sets up the sheet before the first page is activated, because activation uses the
    // sheet's buttons and page area.
    CFlgDialog::onInitDialog();
    if (!m_pages.empty())
        SetActivePage(0);
    return false;
}

// The page area has no id (id 0 names no control), so the sheet holds it.
void CQvPropertySheet::SubclassControls()
{
    // A placeholder that is never shown: the flexible layout moves and sizes it, and PlacePage
    // copies its rectangle to the active page.
    m_pageArea = new QWidget(this);
    m_pageArea->setGeometry(units().toPixels({0, 0, m_pageSize.width(), m_pageSize.height()}));
    m_pageArea->hide();
}

// The buttons keep their distance from the bottom right corner, the page area takes all the
// growth, and both lines only widen, the lower one also moving down.
void CQvPropertySheet::AddFlexConstraints()
{
    for (UINT id : {kWizBack, kWizNext, kWizFinish, static_cast<UINT>(IDCANCEL), kWizHelp})
        m_FlexPlugin->AddFlexConstraint(id, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
    m_FlexPlugin->AddFlexConstraint(m_pageArea, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
    m_FlexPlugin->AddFlexConstraint(kWizHeaderLine, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    m_FlexPlugin->AddFlexConstraint(kWizLine, FLX_EXPANDRIGHT, FLX_SHIFTDOWN);
}

void CQvPropertySheet::PlacePage(CQvPropertyPage* page)
{
    if (m_pageArea)
        page->setGeometry(m_pageArea->geometry());
}

// Every change of page comes through here. An index out of range is refused and the current page
// stays, which is how Next on the last page, Back on the first and an unknown target from IndexOf
// end. m_current changes only near the end, so while the new page is created or loaded
// GetActivePage still gives the old one.
bool CQvPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    CQvPropertyPage* page = m_pages[index];
    CQvPropertyPage* old = GetActivePage();
    // Before the load, so that a page can change the default buttons from within its load.
    OnPageActivated(page->GetTemplateID());
    if (!page->isCreated()) {
        // The page's first load runs as it is created.
        if (!page->Create(this))
            return false;
        // Qt clamps setGeometry to a widget's size limits; with limits left from the creation the
        // page could not follow the page area.
        page->setMinimumSize(0, 0);
        page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // A page seen before is loaded again, so it shows what other pages have changed in the
        // meantime.
        page->LoadData();
    }
    PlacePage(page);
    // As a wizard's title bar shows it: the active page's caption; the sheet's for a page without one.
    std::string caption;
    if (const auto pageTemplate = controls::FindDialogTemplate(controls::TemplateKey(page->GetTemplateID())))
        caption = pageTemplate->caption;
    setWindowTitle(QString::fromStdString(caption.empty() ? m_strSheetCaption : caption));
    // Activating the current page again must not hide it.
    if (old && old != page)
        old->hide();
    page->show();
    page->focusAsOpenedPage();
    m_current = index;
    return true;
}

void CQvPropertySheet::OnPageActivated(UINT)
{
    SetWizardButtons(kBack | kNext);
    if (QWidget* next = item(static_cast<int>(kWizNext)))
        ui::setWindowText(next, "&Dalej >");
}

// Either finish flag puts Finish in the place of Next. kBack | kNext (3) enables Back and Next and
// hides Finish; kDisabledFinish alone (8) hides Next, greys Back and shows a greyed Finish.
void CQvPropertySheet::SetWizardButtons(unsigned buttons)
{
    QWidget* back = item(static_cast<int>(kWizBack));
    QWidget* next = item(static_cast<int>(kWizNext));
    QWidget* finish = item(static_cast<int>(kWizFinish));
    if (back)
        back->setEnabled(buttons & kBack);
    const bool finishing = buttons & (kFinish | kDisabledFinish);
    if (next) {
        next->setVisible(!finishing);
        next->setEnabled(buttons & kNext);
    }
    if (finish) {
        finish->setVisible(finishing);
        finish->setEnabled(buttons & kFinish);
    }
    // The button drawn as the default is the one Enter runs (see HandleOK).
    if (auto* button = qobject_cast<QPushButton*>(next))
        button->setDefault(!finishing);
    if (auto* button = qobject_cast<QPushButton*>(finish))
        button->setDefault(finishing);
}

// With Next hidden and Finish disabled, Enter does nothing either. OnPageActivated resets only the
// text of Next, so Cancel goes on reading "Zamknij".
void CQvPropertySheet::SetClosingButtons()
{
    SetWizardButtons(kDisabledFinish);
    if (QWidget* cancel = item(IDCANCEL))
        ui::setWindowText(cancel, "Zamknij");
}

// Gives -1 for a template that no added page has; SetActivePage refuses that index.
int CQvPropertySheet::IndexOf(UINT templateId) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->GetTemplateID() == templateId)
            return i;
    return -1;
}

// The page is saved before it is asked for NextPage, so the target may depend on what the user has
// just entered.
void CQvPropertySheet::Next()
{
    CQvPropertyPage* page = GetActivePage();
    if (!page || page->OnWizardNext() == -1)
        return;
    const UINT target = page->NextPage();
    SetActivePage(target ? IndexOf(target) : m_current + 1);
}

// Nothing is saved on the way back: entries not yet saved are replaced when the page is loaded
// again.
void CQvPropertySheet::Back()
{
    CQvPropertyPage* page = GetActivePage();
    if (!page)
        return;
    const UINT target = page->PreviousPage();
    SetActivePage(target ? IndexOf(target) : m_current - 1);
}

void CQvPropertySheet::Finish()
{
    CQvPropertyPage* page = GetActivePage();
    // The dialog's result is kWizFinish, which lets the caller tell a finished wizard from
    // IDCANCEL.
    if (page && page->OnWizardFinish())
        EndDialog(static_cast<int>(kWizFinish));
}

// A disabled Finish falls through to Next, which is hidden then, so Enter cannot pass by a greyed
// button.
void CQvPropertySheet::HandleOK()
{
    QWidget* finish = item(static_cast<int>(kWizFinish));
    QWidget* next = item(static_cast<int>(kWizNext));
    if (finish && finish->isVisible() && finish->isEnabled())
        Finish();
    else if (next && next->isVisible() && next->isEnabled())
        Next();
}

void CQvPropertySheet::HandleCancel() { EndDialog(IDCANCEL); }

void CQvPropertySheet::resizeEvent(QResizeEvent* event)
{
    CFlgDialog::resizeEvent(event);
    // The flexible layout moves the controls only once this handler is done: the page area is
    // placed now, so that the page does not lag a resize behind it.
    if (m_FlexPlugin)
        m_FlexPlugin->GetConstraintList().PositionControls(event->size().width(), event->size().height());
    if (CQvPropertyPage* page = GetActivePage())
        PlacePage(page);
}

} // namespace qx::entara
